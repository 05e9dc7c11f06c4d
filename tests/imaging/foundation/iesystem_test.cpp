/*
 * Checks small system helpers for directories, file sizes, file name extensions, URL kinds, text
 * and GUIDs through their results on fixed inputs. The directory tests work on the real file
 * system, below the current directory, and remove what they create.
 */
#include "iesystem.h"

#include <gtest/gtest.h>

#include "exceptions.h"
#include "platform.h"

namespace {

std::string Sep() { return std::string(1, static_cast<char>(platform::PathDelimiter)); }

TEST(IESystem, ForceDirectoriesCreatesMissingParentsInOrder) {
  const std::string Root = platform::WideToAnsi(platform::ExpandFileName(L"ie-force-dirs"));
  const std::string Outer = Root + Sep() + "outer";
  const std::string Inner = Outer + Sep() + "inner";
  // The trailing separator must not count as one more, nameless directory.
  IEForceDirectories(Inner + Sep());
  EXPECT_TRUE(IsDirectory(Root));
  EXPECT_TRUE(IsDirectory(Outer));
  EXPECT_TRUE(IsDirectory(Inner));
  IEForceDirectories(Inner);  // already there: nothing to do
  // Innermost first, since a directory can be removed only when it is empty.
  for (const std::string& Dir : {Inner, Outer, Root}) {
    EXPECT_TRUE(platform::RemoveDir(platform::AnsiToWide(Dir))) << Dir;
  }
}

TEST(IESystem, ForceDirectoriesRefusesPathsWithoutAParent) {
  // An empty path and a bare relative name both raise, with the same message, and nothing is
  // created for the name. A drive on its own passes without an exception.
  for (const char* Path : {"", "no-such-relative-dir"}) {
    try {
      IEForceDirectories(Path);
      FAIL() << Path;
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), "Cannot Create Directory");
    }
  }
  EXPECT_NO_THROW(IEForceDirectories("C:"));
  EXPECT_FALSE(IsDirectory("no-such-relative-dir"));
}

TEST(IESystem, FileSizeOfAMissingFileIsTheInvalidSize) {
  // A missing file gives the highest 32-bit value instead of an exception.
  EXPECT_EQ(GetFileSizeByName("no-such-file.bin"), 0xFFFFFFFFu);
}

TEST(IESystem, Extensions) {
  // The flag says whether the dot is part of the result. Only the text behind the last dot counts,
  // and a dot in a directory's name is no extension, as the fourth case shows.
  EXPECT_EQ(IEExtractFileExtLower("Photo.JPG", false), "jpg");
  EXPECT_EQ(IEExtractFileExtLower("Photo.JPG", true), ".jpg");
  EXPECT_EQ(IEExtractFileExtLower("Photo", true), "");
  EXPECT_EQ(IEExtractFileExtLower("dir.d" + Sep() + "file", false), "");
  EXPECT_EQ(IEGetFileExtW(L"A.Tar.GZ", true), L".gz");
}

TEST(IESystem, UrlKinds) {
  // The kinds are 1 for http, 2 for https and 3 for ftp, in upper or lower case, and 0 for
  // anything else. A single slash behind the colon is not enough.
  const struct {
    const char* Url;
    int Kind;
  } Cases[] = {{"http://a/b.jpg", 1},   {"HTTPS://A/B.JPG", 2}, {"Ftp://host/x", 3},
               {"file:///c:/x.jpg", 0}, {"c:\\photo.jpg", 0},   {"http:/x", 0}};
  for (const auto& C : Cases) EXPECT_EQ(GetURLKind(C.Url), C.Kind) << C.Url;
  EXPECT_EQ(GetURLKindW(L"https://x"), 2);
}

TEST(IESystem, TextForwarders) {
  EXPECT_EQ(IETrim("\t a b \r\n"), "a b");
  EXPECT_EQ(IEUpperCase("aBc1"), "ABC1");
  EXPECT_EQ(IELowerCase("aBc1"), "abc1");
  // Positions count from 1: three characters from position 2 of "abcdef" are "bcd". A count past
  // the end is cut short, and a start past the end gives an empty string.
  EXPECT_EQ(IECopy("abcdef", 2, 3), "bcd");
  EXPECT_EQ(IECopy("abc", 3, 10), "c");
  EXPECT_EQ(IECopy("abc", 4, 1), "");
  EXPECT_EQ(IEPos("cd", "abcdcd"), 3);
  // As positions start at 1, 0 is free to mean not found.
  EXPECT_EQ(IEPos("x", "abc"), 0);
  EXPECT_EQ(IEIntToHex(0xABC, 6), "000ABC");
  EXPECT_EQ(IEStrToIntDef("12", 0), 12);
  // One character that is no digit makes the whole text invalid, so the default comes back and not
  // the leading 1.
  EXPECT_EQ(IEStrToIntDef("1x", -1), -1);
  EXPECT_EQ(IEStrNew(nullptr), nullptr);
  EXPECT_STREQ(IEStrNew("abc").get(), "abc");
}

TEST(IESystem, SameGUIDComparesAllSixteenBytes) {
  const TGUID A{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  TGUID B = A;
  EXPECT_TRUE(SameGUID(A, B));
  // The very last byte differs, which a comparison that stops early would miss.
  B.D4[7] = 12;
  EXPECT_FALSE(SameGUID(A, B));
}

}  // namespace

// On POSIX systems a save that replaces a file keeps the file's permissions,
// and saves that the system refuses for real name their cause: a disk that
// fills up (a small file system mounted for the test, which needs the right
// to mount) and a folder that may not be written to (immutable, since the
// tests may run as root).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "iebitmap.h"
#include "imagingio.h"
#include "platform.h"
#include "safesave.h"
#include "testtempdir.h"

namespace {

TEST(SafeSavePosix, AReplacedFileKeepsItsPermissions) {
  TTestTempDir Dir;
  const std::wstring Target = Dir.File("shared.tif", "old");
  const std::string Native = platform::WideToAnsi(Target);
  ASSERT_EQ(chmod(Native.c_str(), 0640), 0);
  TImagingIO IO(nullptr);
  IO.WorkingBitmap()->AllocatePixels(4, 4, ie24RGB);
  IO.WorkingBitmap()->FillAll(0);
  IO.SaveImageFile(Target);
  ASSERT_FALSE(IO.Aborting());
  struct stat Info;
  ASSERT_EQ(stat(Native.c_str(), &Info), 0);
  EXPECT_GT(Info.st_size, 3);
  EXPECT_EQ(Info.st_mode & 07777, 0640u);
}

namespace fs = std::filesystem;

int Shell(const std::string& Command) { return std::system((Command + " >/dev/null 2>&1").c_str()); }

std::set<std::string> NamesIn(const fs::path& Folder) {
  std::set<std::string> Names;
  for (const auto& Entry : fs::directory_iterator(Folder)) Names.insert(Entry.path().filename().string());
  return Names;
}

// A picture of noise, which the encoder cannot make small.
void PaintNoise(TIEBitmap& Bitmap, std::int32_t Side) {
  Bitmap.AllocatePixels(Side, Side, ie24RGB);
  std::uint32_t Seed = 12345;
  for (std::int32_t Y = 0; Y < Side; ++Y) {
    std::uint8_t* Row = Bitmap.GetRow(Y);
    for (std::int32_t X = 0; X < Side * 3; ++X) {
      Seed = Seed * 1103515245u + 12345u;
      Row[X] = static_cast<std::uint8_t>(Seed >> 24);
    }
  }
}

// A JPEG that does not fit raises the save error with its cause, whether the
// encoder met the refusal (a large picture) or the last flush did (a small
// one); the copies that fitted before stay, and nothing of the refused one.
TEST(SafeSavePosix, AFullDiskNamesTheFileAndLeavesNothingOfIt) {
  TTestTempDir Dir;
  const fs::path Small = fs::path(Dir.File("small"));
  fs::create_directory(Small);
  if (Shell("mount -t tmpfs -o size=16k tmpfs '" + Small.string() + "'") != 0) {
    GTEST_SKIP() << "no right to mount a small file system here: a full disk is not exercised";
  }
  struct TMounted {
    std::string Path;
    ~TMounted() { Shell("umount '" + Path + "'"); }
  } Mounted{Small.string()};
  TImagingIO IO(nullptr);
  PaintNoise(*IO.WorkingBitmap(), 64);
  IO.SaveJpegFile((Small / "fits.jpg").wstring());
  ASSERT_FALSE(IO.Aborting());
  const auto FitsSize = fs::file_size(Small / "fits.jpg");
  for (const std::int32_t Side : {256, 1024}) {
    SCOPED_TRACE(Side);
    PaintNoise(*IO.WorkingBitmap(), Side);
    const fs::path Target = Small / ("noise" + std::to_string(Side) + ".jpg");
    try {
      IO.SaveJpegFile(Target.wstring());
      ADD_FAILURE() << "the save did not raise";
    } catch (const EFileSaveError& E) {
      EXPECT_EQ(E.Cause(), sfDiskFull);
      EXPECT_EQ(E.Message().rfind("Cannot write file \"" + Target.string() + "\". ", 0), 0u) << E.Message();
    }
    EXPECT_TRUE(IO.Aborting());
    EXPECT_EQ(NamesIn(Small), std::set<std::string>{"fits.jpg"});
    EXPECT_EQ(fs::file_size(Small / "fits.jpg"), FitsSize);
  }
}

TEST(SafeSavePosix, AnImmutableFolderIsReportedAsNotWritable) {
  TTestTempDir Dir;
  const fs::path Folder = fs::path(Dir.File("locked"));
  fs::create_directory(Folder);
  if (Shell("chattr +i '" + Folder.string() + "'") != 0) {
    GTEST_SKIP() << "no file system here that makes a folder immutable";
  }
  struct TLocked {
    std::string Path;
    ~TLocked() { Shell("chattr -i '" + Path + "'"); }
  } Locked{Folder.string()};
  TImagingIO IO(nullptr);
  PaintNoise(*IO.WorkingBitmap(), 8);
  try {
    IO.SaveJpegFile((Folder / "copy.jpg").wstring());
    ADD_FAILURE() << "the save did not raise";
  } catch (const EFileSaveError& E) {
    EXPECT_EQ(E.Cause(), sfAccessDenied);
    EXPECT_EQ(E.Message().rfind("Cannot create file \"" + (Folder / "copy.jpg").string() + "\". ", 0), 0u)
        << E.Message();
  }
  EXPECT_TRUE(NamesIn(Folder).empty());
}

}  // namespace

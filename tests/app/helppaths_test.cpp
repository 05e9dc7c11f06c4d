/*
 * Checks the helpers that split, join and compare paths, using literal Windows paths and the
 * results expected for them. Two tests run through tables and print the path that failed; the
 * other two check single calls.
 */
#include "helppaths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HelpPaths, DirectoryOfFileTakesTheFolderOnlyWhenTheLastComponentHasADot) {
  const struct {
    const wchar_t* Path;
    const wchar_t* Expected;
  } Cases[] = {
      {L"C:\\Program Files\\App\\app.exe", L"C:\\Program Files\\App"},
      // A drive's root keeps its backslash.
      {L"C:\\app.exe", L"C:\\"},
      // The dot of a folder does not count: the last component names a folder.
      {L"C:\\Folder.v2\\readme", L""},
      {L"C:\\Folder\\", L""},
      {L"\\\\server\\share\\help.chm", L"\\\\server\\share"},
      {L"app.exe", L""},
  };
  for (const auto& Case : Cases) EXPECT_EQ(DirectoryOfFile(Case.Path), Case.Expected) << Case.Path;
}

TEST(HelpPaths, AddTrailingBackslashAppendsOnlyWhenMissing) {
  EXPECT_EQ(AddTrailingBackslash(L"C:\\"), L"C:\\");
  EXPECT_EQ(AddTrailingBackslash(L"C:\\Program Files\\App"), L"C:\\Program Files\\App\\");
  EXPECT_EQ(AddTrailingBackslash(L"C:"), L"C:\\");
  // An empty folder also gets a backslash, so joining DirectoryOfFile(L"app.exe"), which is empty,
  // with a name gives a path from the drive's root.
  EXPECT_EQ(AddTrailingBackslash(L""), L"\\");
  // The help file beside the program, as the main form builds it.
  EXPECT_EQ(AddTrailingBackslash(DirectoryOfFile(L"C:\\Tools\\stampora.exe")) + L"stampora.chm",
            L"C:\\Tools\\stampora.chm");
}

TEST(HelpPaths, ExtensionsBelongToTheLastComponent) {
  // Unlike DirectoryOfFile, ExtractFilePath keeps the closing backslash or the drive's colon, so a
  // file name can be appended directly.
  const struct {
    const wchar_t* Path;
    const wchar_t* Extension;
    const wchar_t* AsChm;
    const wchar_t* Folder;
  } Cases[] = {
      {L"C:\\Docs\\guide.hlp", L".hlp", L"C:\\Docs\\guide.chm", L"C:\\Docs\\"},
      {L"C:\\Docs.v2\\guide", L"", L"C:\\Docs.v2\\guide.chm", L"C:\\Docs.v2\\"},
      {L"guide.tar.hlp", L".hlp", L"guide.tar.chm", L""},
      {L"D:guide", L"", L"D:guide.chm", L"D:"},
      {L"", L"", L".chm", L""},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(ExtractFileExt(Case.Path), Case.Extension) << Case.Path;
    // Only the last extension is replaced, so guide.tar.hlp becomes guide.tar.chm; a name without
    // one gets .chm appended.
    EXPECT_EQ(ChangeFileExt(Case.Path, L".chm"), Case.AsChm) << Case.Path;
    EXPECT_EQ(ExtractFilePath(Case.Path), Case.Folder) << Case.Path;
  }
}

TEST(HelpPaths, SameExtensionIgnoresLetterCaseOnly) {
  EXPECT_TRUE(SameExtension(L".HLP", L".hlp"));
  EXPECT_TRUE(SameExtension(L".Hlp", L".hLP"));
  EXPECT_FALSE(SameExtension(L".hlp", L".chm"));
  // A shorter extension must not pass as a prefix of a longer one.
  EXPECT_FALSE(SameExtension(L".hl", L".hlp"));
  EXPECT_FALSE(SameExtension(L"", L".hlp"));
}

}  // namespace

// The file services that a safe save stands on: a file made only under a new
// name, and a file put in another's place in one step.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform.h"

namespace {

namespace fs = std::filesystem;

void WriteFile(const std::wstring& Name, const std::string& Content) {
  // The stream is a temporary, so the file is flushed and closed when the statement ends and can
  // be read or moved straight away.
  std::ofstream(fs::path(Name), std::ios::binary) << Content;
}

std::string ReadFile(const std::wstring& Name) {
  std::ifstream In(fs::path(Name), std::ios::binary);
  // A file that cannot be opened reads as empty, so a comparison with expected content fails
  // instead of raising.
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

TEST(PlatformFiles, CreateNewNeverOpensAFileThatExists) {
  const std::wstring Taken = L"platform-files-taken.bin";
  const std::wstring Fresh = L"platform-files-fresh.bin";
  WriteFile(Taken, "kept");
  EXPECT_EQ(platform::FileCreateNew(Taken), platform::InvalidHandle);
  EXPECT_EQ(ReadFile(Taken), "kept");
  const platform::THandle Handle = platform::FileCreateNew(Fresh);
  ASSERT_NE(Handle, platform::InvalidHandle);
  EXPECT_EQ(platform::FileWrite(Handle, "new", 3), 3);
  // Closed before the file is read back and removed, since an open handle can block either.
  platform::FileClose(Handle);
  EXPECT_EQ(ReadFile(Fresh), "new");
  EXPECT_TRUE(platform::RemoveFile(Taken));
  // A leftover file would make FileCreateNew refuse this name on the next run.
  EXPECT_TRUE(platform::RemoveFile(Fresh));
}

TEST(PlatformFiles, MoveFileReplacingTakesTheTargetsPlaceButNotAFolders) {
  const std::wstring Source = L"platform-files-source.bin";
  const std::wstring Target = L"platform-files-target.bin";
  const std::wstring Folder = L"platform-files-folder";
  WriteFile(Source, "new");
  WriteFile(Target, "old");
  EXPECT_TRUE(platform::MoveFileReplacing(Source, Target));
  EXPECT_FALSE(platform::FileExists(Source));
  EXPECT_EQ(ReadFile(Target), "new");
  // A name that nothing has yet.
  EXPECT_TRUE(platform::MoveFileReplacing(Target, Source));
  EXPECT_EQ(ReadFile(Source), "new");
  ASSERT_TRUE(platform::CreateDir(Folder));
  // A refused move must lose nothing: the folder stays and the source keeps its content, as
  // checked next.
  EXPECT_FALSE(platform::MoveFileReplacing(Source, Folder));
  EXPECT_TRUE(platform::DirectoryExists(Folder));
  EXPECT_EQ(ReadFile(Source), "new");
  // The folder and the source are removed so that the next run can create them afresh.
  EXPECT_TRUE(platform::RemoveDir(Folder));
  EXPECT_TRUE(platform::RemoveFile(Source));
}

}  // namespace

// On POSIX systems a save that replaces a file keeps the file's permissions.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "iebitmap.h"
#include "imagingio.h"
#include "platform.h"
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

}  // namespace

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

// A folder that a command makes special (Prepare) for the object's life
// and ordinary again (Undo) when it goes.
class TPreparedFolder {
 public:
  TPreparedFolder(const fs::path& Path, const std::string& Prepare, const std::string& Undo)
      : FPath(Path), FUndo(Undo) {
    fs::create_directory(Path);
    FReady = Shell(Prepare + " '" + Path.string() + "'") == 0;
  }
  ~TPreparedFolder() {
    if (FReady) Shell(FUndo + " '" + FPath.string() + "'");
  }
  TPreparedFolder(const TPreparedFolder&) = delete;
  TPreparedFolder& operator=(const TPreparedFolder&) = delete;
  bool Ready() const { return FReady; }

 private:
  fs::path FPath;
  std::string FUndo;
  bool FReady = false;
};

// Saves IO's picture as Target, which the system refuses: the save error
// says Cause, and its message names Target after Action.
void ExpectRefusedSave(TImagingIO& IO, const fs::path& Target, TSaveFailure Cause, const std::string& Action) {
  try {
    IO.SaveJpegFile(Target.wstring());
    ADD_FAILURE() << "the save did not raise";
  } catch (const EFileSaveError& E) {
    EXPECT_EQ(E.Cause(), Cause);
    EXPECT_EQ(E.Message().rfind("Cannot " + Action + " file \"" + Target.string() + "\". ", 0), 0u) << E.Message();
  }
  EXPECT_TRUE(IO.Aborting());
}

// A JPEG that does not fit raises the save error with its cause, whether the
// encoder met the refusal (a large picture) or the last flush did (a small
// one); the copies that fitted before stay, and nothing of the refused one.
TEST(SafeSavePosix, AFullDiskNamesTheFileAndLeavesNothingOfIt) {
  TTestTempDir Dir;
  const fs::path Small = fs::path(Dir.File("small"));
  const TPreparedFolder Mounted(Small, "mount -t tmpfs -o size=16k tmpfs", "umount");
  if (!Mounted.Ready()) GTEST_SKIP() << "no right to mount a small file system here: a full disk is not exercised";
  TImagingIO IO(nullptr);
  PaintNoise(*IO.WorkingBitmap(), 64);
  IO.SaveJpegFile((Small / "fits.jpg").wstring());
  ASSERT_FALSE(IO.Aborting());
  const auto FitsSize = fs::file_size(Small / "fits.jpg");
  for (const std::int32_t Side : {256, 1024}) {
    SCOPED_TRACE(Side);
    PaintNoise(*IO.WorkingBitmap(), Side);
    ExpectRefusedSave(IO, Small / ("noise" + std::to_string(Side) + ".jpg"), sfDiskFull, "write");
    EXPECT_EQ(NamesIn(Small), std::set<std::string>{"fits.jpg"});
    EXPECT_EQ(fs::file_size(Small / "fits.jpg"), FitsSize);
  }
}

TEST(SafeSavePosix, AnImmutableFolderIsReportedAsNotWritable) {
  TTestTempDir Dir;
  const fs::path Folder = fs::path(Dir.File("locked"));
  const TPreparedFolder Locked(Folder, "chattr +i", "chattr -i");
  if (!Locked.Ready()) GTEST_SKIP() << "no file system here that makes a folder immutable";
  TImagingIO IO(nullptr);
  PaintNoise(*IO.WorkingBitmap(), 8);
  ExpectRefusedSave(IO, Folder / "copy.jpg", sfAccessDenied, "create");
  EXPECT_TRUE(NamesIn(Folder).empty());
}

}  // namespace

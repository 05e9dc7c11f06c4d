#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exceptions.h"
#include "formatregistry.h"
#include "iebitmap.h"
#include "iestreams.h"
#include "imagingio.h"
#include "ioparams.h"
#include "testtempdir.h"

namespace {

// Two rows of three pixels, red, green and blue samples, behind a 4-byte header.
const std::string HeaderlessRawFile =
    std::string("HEAD") + "\x0A\x14\x1E\x28\x32\x3C\x46\x50\x5A" + "\x0B\x15\x1F\x29\x33\x3D\x47\x51\x5B";

// A component whose bitmap the caller has sized, with the options of RawFile.
struct THeaderlessLoad {
  THeaderlessLoad() {
    IO.WorkingBitmap()->AllocatePixels(3, 2, ie24RGB);
    IO.Params().RawPixelHeaderSize = 4;
    IO.Params().SetDpiX(1);
    IO.Params().SetDpiY(1);
    IO.OnProgress = [this](TObject*, std::int32_t Percent) { Progress.push_back(Percent); };
    IO.OnFinishWork = [this](TObject*) { ++Finished; };
  }
  void ExpectLoaded() {
    EXPECT_FALSE(IO.Aborting());
    EXPECT_EQ(IO.Params().FileType, ioRawPixels);
    const TIEColorBGR First = IO.WorkingBitmap()->GetPixelBGR(0, 0);
    EXPECT_EQ((std::vector<int>{First.r, First.g, First.b}), (std::vector<int>{0x0A, 0x14, 0x1E}));
    const TIEColorBGR Last = IO.WorkingBitmap()->GetPixelBGR(2, 1);
    EXPECT_EQ((std::vector<int>{Last.r, Last.g, Last.b}), (std::vector<int>{0x47, 0x51, 0x5B}));
    // Nothing makes up a resolution for pixels that have none.
    EXPECT_EQ(IO.Params().DpiX(), 1);
    EXPECT_EQ(IO.Params().DpiY(), 1);
    EXPECT_EQ(Progress, (std::vector<std::int32_t>{0, 50, 100}));
    EXPECT_EQ(Finished, 1);
  }
  TImagingIO IO{nullptr};
  std::vector<std::int32_t> Progress;
  int Finished = 0;
};

}  // namespace

TEST(HeaderlessLoad, FillsTheCallersBitmapFromAStream) {
  THeaderlessLoad Load;
  Load.IO.Params().FileName = L"earlier.tif";
  TIEMemStream Stream(HeaderlessRawFile.data(), static_cast<std::int64_t>(HeaderlessRawFile.size()));
  Load.IO.LoadHeaderlessStream(Stream);
  Load.ExpectLoaded();
  EXPECT_TRUE(Load.IO.Params().FileName.empty());

  // Headerless pixels are reached by explicit type.
  THeaderlessLoad ByType;
  Stream.SetPosition(0);
  ByType.IO.LoadImageStreamAs(Stream, ioRawPixels);
  ByType.ExpectLoaded();
}

TEST(HeaderlessLoad, FileFormKeepsTheNameAndNothingHappensWithoutOne) {
  TTestTempDir Dir;
  const std::wstring Name = Dir.File("pixels.bin", HeaderlessRawFile);
  THeaderlessLoad Load;
  Load.IO.LoadImageFileAs(Name, ioRawPixels);
  Load.ExpectLoaded();
  EXPECT_EQ(Load.IO.Params().FileName, Name);

  for (const bool Before : {false, true}) {
    THeaderlessLoad Nameless;
    Nameless.IO.SetAborting(Before);
    Nameless.IO.LoadHeaderlessFile(L"");
    EXPECT_EQ(Nameless.Finished, 0);
    EXPECT_TRUE(Nameless.Progress.empty());
    EXPECT_EQ(Nameless.IO.Aborting(), Before);
    // A file that does not open raises, after a finish step that tells the failure.
    EXPECT_THROW(Nameless.IO.LoadHeaderlessFile(Dir.File("missing.bin")), EFOpenError);
    EXPECT_TRUE(Nameless.IO.Aborting());
    EXPECT_EQ(Nameless.Finished, 1);
  }
}

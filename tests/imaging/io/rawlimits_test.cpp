// The limits gate of camera raw reading where the file does not say what
// the decoder reads: sizes that a camera's row fixes over the stored rows
// that the file names, decoders whose layouts fill a picture of their own,
// decoders that refuse every file, and the developed picture that is made
// while the sensor image is held.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "hostileraw.h"
#include "iebitmap.h"
#include "ielimits.h"
#include "iestreams.h"
#include "imaging/limitsscope.h"
#include "imagingio.h"
#include "ioparams.h"

namespace {

using hostileraw::TBytes;

struct TRawLoad {
  bool Aborting = false;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int64_t Admitted = 0;
};

TRawLoad LoadRaw(const TBytes& File, bool SixteenBits = false) {
  TImagingIO IO(nullptr);
  IO.Params().NativePixelFormat = SixteenBits;
  TIEMemStream Stream(File.data(), static_cast<std::int64_t>(File.size()));
  ResetIELargestAdmittedBytes();
  IO.LoadRawStream(Stream);
  return {IO.Aborting(), IO.WorkingBitmap()->GetWidth(), IO.WorkingBitmap()->GetHeight(), IELargestAdmittedBytes()};
}

// The D1X's row makes the picture 4024 wide whatever the raw directory says:
// a file whose stored rows hold one value needs the data of the picture's
// rows. 140 rows make a sensor image above the size read whatever the data.
TEST(CameraRawLimits, APictureWidthThatTheCameraFixesIsCountedInTheDataNeeded) {
  constexpr std::uint32_t Rows = 140;
  for (const bool Compressed : {true, false}) {
    SCOPED_TRACE(Compressed ? "compressed" : "packed");
    const TRawLoad OneValue = LoadRaw(hostileraw::NikonD1xNef(1, Rows, Compressed));
    EXPECT_TRUE(OneValue.Aborting);
    EXPECT_EQ(OneValue.Admitted, 0);
    // The camera's own rows, at the densest their coding allows, still read;
    // each row of the picture is written twice.
    const TRawLoad Full = LoadRaw(hostileraw::NikonD1xNef(4028, Rows, Compressed));
    EXPECT_FALSE(Full.Aborting);
    EXPECT_EQ(Full.Width, 4022);
    EXPECT_EQ(Full.Height, 2 * (Rows - 2));
  }
}

// The developed picture (its rows doubled for the D1X, 3 or 6 bytes a pixel)
// is allocated while the sensor image (8 bytes a pixel) is held: the gate
// counts both together, each of which alone is within these limits.
TEST(CameraRawLimits, TheDevelopedPictureCountsBesideTheSensorImage) {
  constexpr std::int64_t Sensor = 4024 * 8 * 8;
  constexpr std::int64_t DoubledRows = 2 * 8;
  const TBytes File = hostileraw::NikonD1xNef(4028, 8, false);
  const struct {
    const char* Name;
    bool SixteenBits;
    std::int64_t MaxImageBytes;
    bool Reads;
  } Cases[] = {
      {"8 bits, both", false, Sensor + 4024 * 3 * DoubledRows, true},
      {"8 bits, the rows not doubled", false, Sensor + 4024 * 3 * DoubledRows / 2, false},
      {"16 bits, both", true, Sensor + 4024 * 6 * DoubledRows, true},
      {"16 bits, as if 8 bits", true, Sensor + 4024 * 3 * DoubledRows, false},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const TLimitsScope Limits({IEDefaultLimits.MaxSide, IEDefaultLimits.MaxPixels, Case.MaxImageBytes});
    const TRawLoad Load = LoadRaw(File, Case.SixteenBits);
    EXPECT_EQ(Load.Aborting, !Case.Reads);
  }
}

// The S5000's rows run diagonally across a picture of 2499 x 2500, and the
// Ixpress's rows are 4090 words long, whatever the file names: a wider
// picture has columns that no sample reaches.
TEST(CameraRawLimits, APictureBeyondWhatAFixedLayoutFillsIsRefused) {
  constexpr std::size_t FujiHeaderAndRows = 11824 + 8 * 2944;
  const struct {
    const char* Name;
    TBytes File;
    bool Reads;
  } Cases[] = {
      {"S5000, as wide as its layout", hostileraw::FujiRaf("FinePix S5000", 3, 2500, FujiHeaderAndRows), true},
      {"S5000, a column wider", hostileraw::FujiRaf("FinePix S5000", 3, 2501, FujiHeaderAndRows), false},
      {"Ixpress, as wide as its rows", hostileraw::ImaconIxpress(3, 4090, 3), true},
      {"Ixpress, a column wider", hostileraw::ImaconIxpress(3, 4091, 3), false},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const TRawLoad Load = LoadRaw(Case.File);
    EXPECT_EQ(Load.Aborting, !Case.Reads);
    if (!Case.Reads) EXPECT_EQ(Load.Admitted, 0);
  }
}

// A picture that no stored sample reaches is no picture: the H20's row puts
// its columns past a stored row of one word, and a file whose data end
// before the first row holds none.
TEST(CameraRawLimits, APictureThatNoStoredSampleReachesIsRefused) {
  const TRawLoad PhaseOne = LoadRaw(hostileraw::PhaseOneH20(1));
  EXPECT_TRUE(PhaseOne.Aborting);
  EXPECT_EQ(PhaseOne.Admitted, 0);
  EXPECT_TRUE(LoadRaw(hostileraw::LeafTiff(64, 48, 64 * 2 - 1)).Aborting);
  const TRawLoad OneRow = LoadRaw(hostileraw::LeafTiff(64, 48, 64 * 2));
  EXPECT_FALSE(OneRow.Aborting);
  EXPECT_EQ(OneRow.Width, 62);
}

}  // namespace

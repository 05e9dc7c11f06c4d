// The camera raw reader against dcraw: a synthetic headerless dump of the
// size of a Casio QV-2000UX (8-bit samples under an RG/GB pattern), read
// through the I/O component by its extension in full, at half size and as
// parameters only, beside dcraw's output of the same development.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "formatregistry.h"
#include "iebitmap.h"
#include "imagingio.h"
#include "ioparams.h"
#include "jpegfiltfixtures.h"
#include "platform.h"
#include "referencetools_posix.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

constexpr std::int32_t SensorWidth = 1632;
constexpr std::int32_t StoredRows = 1211;

// A grey scene, the same value in every colour of a place: smooth bands
// across, a slope down. Grey keeps both developments' white points and
// curves alike (dcraw's per colour, ours by brightness).
TBytes GreySceneDump() {
  TBytes File(static_cast<std::size_t>(SensorWidth) * StoredRows);
  for (std::int32_t Row = 0; Row < StoredRows; ++Row) {
    for (std::int32_t Column = 0; Column < SensorWidth; ++Column) {
      const double Across = 0.5 + 0.5 * std::sin(Column / 60.0);
      const double Down = static_cast<double>(Row) / StoredRows;
      File[static_cast<std::size_t>(Row) * SensorWidth + Column] =
          static_cast<std::uint8_t>(std::lround(20 + 110 * Across + 110 * Down));
    }
  }
  return File;
}

struct TReferenceDifference {
  double Mean = 0;
  std::int32_t Most = 0;
};

// Ours against dcraw's (both ie24RGB), ours standing at (Offset, Offset) of dcraw's.
TReferenceDifference CompareWithReference(TIEBitmap& Ours, TIEBitmap& Reference, std::int32_t Offset) {
  TReferenceDifference Difference;
  std::int64_t Sum = 0;
  for (std::int32_t Y = 0; Y < Ours.GetHeight(); ++Y) {
    const std::uint8_t* Row = Ours.GetRow(Y);
    const std::uint8_t* ReferenceRow = Reference.GetRow(Y + Offset) + 3 * Offset;
    for (std::int32_t X = 0; X < 3 * Ours.GetWidth(); ++X) {
      const std::int32_t Apart = std::abs(Row[X] - ReferenceRow[X]);
      Sum += Apart;
      Difference.Most = std::max(Difference.Most, Apart);
    }
  }
  Difference.Mean = static_cast<double>(Sum) / (3.0 * Ours.GetWidth() * Ours.GetHeight());
  return Difference;
}

// dcraw's development as ours makes it: bilinear interpolation, the camera's
// own colours, no white balance, a plain power curve of 0.6.
std::string DcrawPpm(const std::string& Path, bool HalfSize) {
  return RunReferenceTool(std::string("dcraw -c -q 0 -o 0 -r 1 1 1 1 -g 1.6667 0 ") + (HalfSize ? "-h " : "") +
                          ShellQuoted(Path));
}

TEST(CameraRawReaderReference, ASyntheticDumpDevelopsAsDcrawDevelopsIt) {
  ASSERT_TRUE(ReferenceToolPresent("dcraw"));
  TScratchDirectory Directory;
  const std::string Path = Directory.File("qv2000.raw");
  const TBytes Dump = GreySceneDump();
  std::ofstream(Path, std::ios::binary)
      .write(reinterpret_cast<const char*>(Dump.data()), static_cast<std::streamsize>(Dump.size()));
  const std::wstring WidePath = platform::AnsiToWide(Path.c_str());

  TImagingIO Reader(nullptr);
  Reader.ReadFileParams(WidePath);
  EXPECT_EQ(Reader.Params().FileType, ioRAW);
  EXPECT_EQ(Reader.Params().CameraRawCameraName, "Casio QV-2000UX");
  const std::string Identified = RunReferenceTool("dcraw -i -v " + ShellQuoted(Path));
  EXPECT_NE(Identified.find("Image size:  " + std::to_string(Reader.Params().Width + 2) + " x " +
                            std::to_string(Reader.Params().Height + 2)),
            std::string::npos)
      << Identified;

  for (const bool HalfSize : {false, true}) {
    SCOPED_TRACE(HalfSize ? "half size" : "full size");
    TImagingIO IO(nullptr);
    IO.Params().CameraRawHalfSize = HalfSize;
    IO.LoadImageFile(WidePath);
    ASSERT_FALSE(IO.Aborting());
    TIEBitmap& Ours = *IO.WorkingBitmap();
    ASSERT_EQ(Ours.GetPixelFormat(), ie24RGB);
    const std::string Ppm = DcrawPpm(Path, HalfSize);
    TIEBitmap Reference;
    jpegfixtures::ReadPpm(TBytes(Ppm.begin(), Ppm.end()), Reference);
    // Full size drops the one-pixel border that interpolation leaves; half
    // size keeps every 2 x 2 block.
    const std::int32_t Border = HalfSize ? 0 : 1;
    ASSERT_EQ(Ours.GetWidth(), Reference.GetWidth() - 2 * Border);
    ASSERT_EQ(Ours.GetHeight(), Reference.GetHeight() - 2 * Border);
    // Tolerance: the white points differ by their histograms' steps (ours of
    // brightness in 16 sensor units, dcraw's of each colour in 8 of its
    // 16-bit units), and ours truncates each output level where dcraw
    // rounds: within a level on average, a few at most (seen: 0.43 and 1 at
    // full size, 0.57 and 2 at half size).
    const TReferenceDifference Difference = CompareWithReference(Ours, Reference, Border);
    EXPECT_LE(Difference.Mean, 1.0);
    EXPECT_LE(Difference.Most, 3);
  }
}

}  // namespace

// Row access and pixel-format conversion of a 24-megapixel image, against a
// plain memcpy of the same bytes in the same build (the physical floor).
#include <cstdio>
#include <cstring>
#include <vector>

#include "benchlibrary.h"
#include "benchtiming.h"
#include "iebitmap.h"
#include "iecolorconvert.h"
#include "iefilebuffer.h"

namespace {

constexpr std::int32_t Width = 6000;
constexpr std::int32_t Height = 4000;

// Reads every byte of every row, so that the rows are really fetched.
std::uint32_t ReadAllRows(TIEBitmap& Bitmap) {
  TIERowAccessScope Access(Bitmap, ieraRead);
  std::uint32_t Sum = 0;
  const std::int32_t Length = Bitmap.GetRowLength();
  for (std::int32_t Row = 0; Row < Height; ++Row) {
    const std::uint8_t* P = Bitmap.GetRow(Row);
    for (std::int32_t I = 0; I < Length; I += 64) Sum += P[I];
  }
  return Sum;
}

void WriteAllRows(TIEBitmap& Bitmap, const std::vector<std::uint8_t>& Row) {
  TIERowAccessScope Access(Bitmap, ieraWrite);
  for (std::int32_t Y = 0; Y < Height; ++Y) std::memcpy(Bitmap.GetRow(Y), Row.data(), Row.size());
}

void Measure(int Runs) {
  TIEBitmap Memory(Width, Height, ie24RGB);
  const auto Bytes = static_cast<std::size_t>(Memory.GetRowLength()) * Height;
  std::vector<std::uint8_t> Source(Bytes, 7), Target(Bytes);
  ReportGroup("bitmap", "24-megapixel ie24RGB bitmap, row access and conversions; floor: memcpy of its bytes");
  ReportTime("bitmap", "floor", TimeRuns(Runs, [&] { std::memcpy(Target.data(), Source.data(), Bytes); }));

  std::vector<std::uint8_t> Row(static_cast<std::size_t>(Memory.GetRowLength()), 3);
  ReportTime("bitmap", "write rows, memory", TimeRuns(Runs, [&] { WriteAllRows(Memory, Row); }));
  volatile std::uint32_t Sink = 0;
  ReportTime("bitmap", "read rows (every cache line), memory",
             TimeRuns(Runs, [&] { Sink = Sink + ReadAllRows(Memory); }));

  // Conversions between formats, each from a source filled with varied colours.
  std::vector<std::uint8_t> Varied(static_cast<std::size_t>(Memory.GetRowLength()));
  for (std::size_t I = 0; I < Varied.size(); ++I) Varied[I] = static_cast<std::uint8_t>(I * 7 + I / 3);
  WriteAllRows(Memory, Varied);
  const struct {
    TIEBitmapPixelFormat To;
    const char* Name;
  } Pairs[] = {{ie8g, "convert ie24RGB -> ie8g"},         {ieRGB32, "convert ie24RGB -> ieRGB32"},
               {ieRGB48, "convert ie24RGB -> ieRGB48"},   {ieCMYK, "convert ie24RGB -> ieCMYK"},
               {ieCIELab, "convert ie24RGB -> ieCIELab"}, {ie1g, "convert ie24RGB -> ie1g"}};
  for (const auto& P : Pairs) {
    TIEBitmap Converted(Width, Height, P.To);
    ReportTime("bitmap", P.Name, TimeRuns(Runs, [&] { Converted.CopyConverted(Memory); }));
  }
  TIEBitmap Grey(Width, Height, ie8g);
  Grey.CopyConverted(Memory);
  TIEBitmap Colour(Width, Height, ie24RGB);
  ReportTime("bitmap", "convert ie8g -> ie24RGB", TimeRuns(Runs, [&] { Colour.CopyConverted(Grey); }));
  TIEBitmap CMYK(Width, Height, ieCMYK);
  CMYK.CopyConverted(Memory);
  ReportTime("bitmap", "convert ieCMYK -> ie24RGB", TimeRuns(Runs, [&] { Colour.CopyConverted(CMYK); }));
  // A CMYK bitmap is drawn a pixel at a time: each pixel takes the grid anew.
  volatile std::uint32_t PixelSum = 0;
  ReportTime("bitmap", "CMYKToRGB, 1 M single pixels", TimeRuns(Runs, [&] {
               std::uint32_t Sum = 0;
               for (std::size_t I = 0; I < std::size_t{1} << 20; ++I) {
                 const std::uint8_t* P = &Varied[I * 4 % (Varied.size() - 3)];
                 Sum += CMYKToRGB(TIEColorCMYK{P[0], P[1], P[2], P[3]}).g;
               }
               PixelSum = PixelSum + Sum;
             }));
  // Where a colour system converts CMYK, the first pixel each way opens the
  // profiles and samples their transform into a grid: what that costs.
  if (InitCMYKProfiles()) {
    volatile std::uint8_t Byte = 0;
    ReportTime("bitmap", "first CMYK -> RGB pixel (profiles opened, grid filled)", TimeRuns(Runs, [&] {
                 FreeCMYKProfiles();
                 Byte = Byte + CMYKToRGB(TIEColorCMYK{1, 2, 3, 4}).r;
               }));
    ReportTime("bitmap", "first RGB -> CMYK pixel (profiles opened, grid filled)", TimeRuns(Runs, [&] {
                 FreeCMYKProfiles();
                 Byte = Byte + RGBToCMYK(TIEColorBGR{1, 2, 3}).c;
               }));
  }

  TIEBitmap File;
  File.FileThreshold = 0;
  if (File.AllocatePixels(Width, Height, ie24RGB) && File.Location() == ieTempFile) {
    ReportTime("bitmap", "write rows, temporary file", TimeRuns(Runs, [&] { WriteAllRows(File, Row); }));
    ReportTime("bitmap", "read rows (every cache line), temporary file",
               TimeRuns(Runs, [&] { Sink = Sink + ReadAllRows(File); }));
  } else {
    std::fprintf(stderr, "temporary file: not enough free disk for a 72 MB file plus the reserve\n");
  }
}

}  // namespace

int main(int ArgCount, char** Arguments) {
  const int Runs = RunsArgument(ArgCount, Arguments, "RUNS");
  return RunWithImagingLibrary([Runs] { Measure(Runs); });
}

// Row access and pixel-format conversion of a 24-megapixel image, against a
// plain memcpy of the same bytes in the same run (the physical floor).
#include <cstdio>
#include <cstring>
#include <vector>

#include "benchtiming.h"
#include "iebitmap.h"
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

}  // namespace

int main() {
  TIEBitmap Memory(Width, Height, ie24RGB);
  const double Bytes = static_cast<double>(Memory.GetRowLength()) * Height;
  std::vector<std::uint8_t> Source(static_cast<std::size_t>(Bytes), 7), Target(static_cast<std::size_t>(Bytes));
  const double Floor = BestSeconds(5, [&] { std::memcpy(Target.data(), Source.data(), Source.size()); });
  std::printf("24-megapixel ie24RGB image, %.0f MB; memcpy: %.1f MB/s\n", Bytes / 1e6, Bytes / Floor / 1e6);

  std::vector<std::uint8_t> Row(static_cast<std::size_t>(Memory.GetRowLength()), 3);
  Report("write rows, memory", Bytes, BestSeconds(5, [&] { WriteAllRows(Memory, Row); }), Floor);
  volatile std::uint32_t Sink = 0;
  Report("read rows (every cache line), memory", Bytes, BestSeconds(5, [&] { Sink = Sink + ReadAllRows(Memory); }),
         Floor);

  // Conversions between formats, each from a source filled with varied colours.
  std::vector<std::uint8_t> Varied(static_cast<std::size_t>(Memory.GetRowLength()));
  for (std::size_t I = 0; I < Varied.size(); ++I) Varied[I] = static_cast<std::uint8_t>(I * 7 + I / 3);
  WriteAllRows(Memory, Varied);
  const struct {
    TIEBitmapPixelFormat From, To;
    const char* Name;
  } Pairs[] = {{ie24RGB, ie8g, "convert ie24RGB -> ie8g"},         {ie24RGB, ieRGB32, "convert ie24RGB -> ieRGB32"},
               {ie24RGB, ieRGB48, "convert ie24RGB -> ieRGB48"},   {ie24RGB, ieCMYK, "convert ie24RGB -> ieCMYK"},
               {ie24RGB, ieCIELab, "convert ie24RGB -> ieCIELab"}, {ie24RGB, ie1g, "convert ie24RGB -> ie1g"}};
  for (const auto& P : Pairs) {
    TIEBitmap Target(Width, Height, P.To);
    Report(P.Name, Bytes, BestSeconds(3, [&] { Target.CopyConverted(Memory); }), Floor);
  }
  TIEBitmap Grey(Width, Height, ie8g);
  Grey.CopyConverted(Memory);
  TIEBitmap Colour(Width, Height, ie24RGB);
  Report("convert ie8g -> ie24RGB (bytes of the target)", Bytes, BestSeconds(3, [&] { Colour.CopyConverted(Grey); }),
         Floor);

  TIEBitmap File;
  File.FileThreshold = 0;
  if (File.AllocatePixels(Width, Height, ie24RGB) && File.Location() == ieTempFile) {
    Report("write rows, temporary file", Bytes, BestSeconds(3, [&] { WriteAllRows(File, Row); }), Floor);
    Report("read rows (every cache line), temp file", Bytes, BestSeconds(3, [&] { Sink = Sink + ReadAllRows(File); }),
           Floor);
  } else {
    std::printf("temporary file: not enough free disk for a 72 MB file plus the reserve\n");
  }
  return 0;
}

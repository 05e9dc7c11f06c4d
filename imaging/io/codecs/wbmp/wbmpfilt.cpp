/*
 * Reads and writes one-bit images that consist of a short header of multi-byte integers followed
 * by uncompressed rows. Reading checks the header, fills the parameters and only then allocates
 * and fills the bitmap row by row. Writing first brings the image to one bit and a limited size,
 * then emits header and rows. Both directions report progress per row and share the abort flag
 * held by Progress.
 */
#include "wbmpfilt.h"

#include <algorithm>
#include <vector>

#include "codecrowprogress.h"
#include "iebitmap.h"
#include "iebytereader.h"
#include "iedefs.h"
#include "ielimits.h"
#include "iestreams.h"
#include "ioparams.h"

namespace {

constexpr std::int32_t MaxIntegerBytes = 4;
// The largest side a written image keeps.
constexpr std::int32_t LargestSide = 255;

// Builds the groups from the lowest up, inserting each in front: 200 gives 0x48, then 0x81 before
// it. Zero still yields one byte.
std::vector<std::uint8_t> MultiByteInt(std::uint32_t Value) {
  std::vector<std::uint8_t> Groups{static_cast<std::uint8_t>(Value & 0x7F)};
  for (Value >>= 7; Value != 0; Value >>= 7)
    Groups.insert(Groups.begin(), static_cast<std::uint8_t>(0x80 | (Value & 0x7F)));
  return Groups;
}

}  // namespace

std::uint32_t ReadWbmpMultiByteInt(TIEByteReader& Reader) {
  std::uint32_t Value = 0;
  // Stops after four bytes even when the last has bit 7 set. The bytes 0x81 0x48 give (1 << 7) |
  // 0x48 = 200.
  for (std::int32_t Read = 0; Read < MaxIntegerBytes; ++Read) {
    const std::uint8_t Byte = Reader.ReadUInt8();
    Value = (Value << 7) | (Byte & 0x7Fu);
    if ((Byte & 0x80) == 0) break;
  }
  return Value;
}

void ReadWbmpStream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress,
                    bool ParamsOnly) {
  TIEByteReader Data(Stream);
  const std::uint32_t Type = ReadWbmpMultiByteInt(Data);
  const std::uint32_t FixedHeader = ReadWbmpMultiByteInt(Data);
  const std::uint32_t Width = ReadWbmpMultiByteInt(Data);
  const std::uint32_t Height = ReadWbmpMultiByteInt(Data);
  // Four bytes of 7 bits cannot exceed 31 bits.
  if (Data.Failed() || Type != 0 || FixedHeader != 0 ||
      !IEPixelCountAllowed(static_cast<std::int32_t>(Width), static_cast<std::int32_t>(Height))) {
    *Progress.Aborting = true;
    return;
  }
  Params.BitsPerSample = 1;
  Params.SamplesPerPixel = 1;
  Params.Width = static_cast<std::int32_t>(Width);
  Params.Height = static_cast<std::int32_t>(Height);
  Params.OriginalWidth = Params.Width;
  Params.OriginalHeight = Params.Height;
  Params.SetDpiX(IEDefaultDpiX);
  Params.SetDpiY(IEDefaultDpiY);
  Params.ColorMap.clear();
  if (ParamsOnly) return;
  // A row fills whole bytes, so 10 pixels take 2.
  const std::size_t RowBytes = (Width + 7) / 8;
  // Rows stand in the file as they are: a size that the data left cannot
  // fill is refused before its bitmap is allocated.
  const std::uint64_t ImageBytes = std::uint64_t{RowBytes} * Height;
  if (!IECodedDataSuffices(ImageBytes, ImageBytes, Data.Remaining()) ||
      !Bitmap.AllocatePixels(Params.Width, Params.Height, ie1g)) {
    *Progress.Aborting = true;
    return;
  }
  Progress.PercentPerRow = 100.0 / Height;
  for (std::int32_t Y = 0; Y < Params.Height && !*Progress.Aborting; ++Y) {
    // A short row ends the load without setting Aborting, so the rows already read are kept.
    if (Data.ReadAvailable(Bitmap.GetRow(Y), RowBytes) < RowBytes) return;
    ReportCodecRow(Progress, Y);
  }
}

void WriteWbmpStream(TStream& Stream, TIEBitmap& Bitmap, TCodecProgress& Progress) {
  TIEAbortFlag& Aborting = *Progress.Aborting;
  TIEBitmap Copy;
  TIEBitmap* Image = &Bitmap;
  const std::int32_t Width = Bitmap.GetWidth();
  const std::int32_t Height = Bitmap.GetHeight();
  // Changes are made on a copy, so the caller's bitmap keeps its format and size.
  if (Bitmap.GetPixelFormat() != ie1g || Width > LargestSide || Height > LargestSide) {
    Copy.Assign(&Bitmap);
    if (Copy.GetPixelFormat() != ie1g) Copy.ChangePixelFormat(ie1g);
    if (Width > LargestSide || Height > LargestSide) {
      const bool Landscape = Width > Height;
      // The longer side becomes 255: 1000 x 500 gives 500 * 255 / 1000 = 127, rounded down. The
      // product is 64-bit so that large sides cannot overflow, and a very thin image, such as 2000
      // x 5, whose cut is 0, keeps one pixel.
      const std::int32_t Cut = static_cast<std::int32_t>(std::int64_t{Landscape ? Height : Width} * LargestSide /
                                                         (Landscape ? Width : Height));
      Copy.ResizeCanvas(Landscape ? LargestSide : std::max(Cut, 1), Landscape ? std::max(Cut, 1) : LargestSide, 0, 255,
                        0, 0);
    }
    Image = &Copy;
  }
  // Catches a conversion that did not take effect and an empty image, whose zero height would
  // otherwise divide the progress step below.
  if (Image->GetPixelFormat() != ie1g || Image->GetWidth() < 1 || Image->GetHeight() < 1) {
    Aborting = true;
    return;
  }
  // The two zero bytes are the type and the fixed header, the values the reader insists on.
  std::vector<std::uint8_t> Header{0, 0};
  for (const std::int32_t Side : {Image->GetWidth(), Image->GetHeight()}) {
    const std::vector<std::uint8_t> Bytes = MultiByteInt(static_cast<std::uint32_t>(Side));
    Header.insert(Header.end(), Bytes.begin(), Bytes.end());
  }
  StreamWriteChecked(Stream, Aborting, Header.data(), static_cast<std::int32_t>(Header.size()));
  Progress.PercentPerRow = 100.0 / Image->GetHeight();
  const auto RowBytes = static_cast<std::int32_t>((Image->GetWidth() + 7) / 8);
  for (std::int32_t Y = 0; Y < Image->GetHeight() && !Aborting; ++Y) {
    StreamWriteChecked(Stream, Aborting, Image->GetRow(Y), RowBytes);
    ReportCodecRow(Progress, Y);
  }
}

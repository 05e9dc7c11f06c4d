/*
 * Builds a packed DIB in a byte vector from a rectangle of a bitmap. BuildPackedDIB first converts
 * pixel formats it cannot write directly, then checks the rectangle, sizes the buffer and fills in
 * header, colour table and rows. The bit count derived from the pixel format fixes both the size
 * of the table and the offset of the rows.
 */
#include "iedibexport.h"

#include <cstring>
#include <limits>

#include "iebitcopy.h"
#include "iebitmap.h"
#include "iedibformat.h"
#include "ielimits.h"

TIEDebugLogWriter IEDibExportLogWriter = nullptr;

namespace {

constexpr long double PixelsPerMetrePerDpi = 39.3700787L;

void WriteU32(std::uint8_t* Target, std::uint32_t Value) {
  for (std::size_t I = 0; I < 4; ++I) Target[I] = static_cast<std::uint8_t>(Value >> (8 * I));
}

// Clamps before the cast, since converting a floating value outside the target's range is
// undefined; the fraction is dropped, so 96 dpi gives 3779.
std::uint32_t PixelsPerMetre(std::int32_t Dpi) {
  const long double Value = Dpi * PixelsPerMetrePerDpi;
  constexpr long double Limit = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(Value > Limit ? Limit : Value < -Limit ? -Limit : Value));
}

std::int32_t DibBitCount(TIEBitmapPixelFormat Format) {
  switch (Format) {
    case ie1g: return 1;
    case ie8p:
    case ie8g: return 8;
    default: return 24;
  }
}

std::size_t PaletteBytes(std::int32_t BitCount) { return BitCount == 1 ? 8 : BitCount == 8 ? 1024 : 0; }

// Relies on a zeroed buffer: entry 0 of the 1-bit table stays black, as do entries beyond the
// bitmap's palette count.
void WritePalette(TIEBitmap& Bitmap, std::uint8_t* Palette) {
  switch (Bitmap.GetPixelFormat()) {
    case ie1g: std::memset(Palette + 4, 255, 4); break;
    case ie8g:
      for (std::size_t I = 0; I < 256; ++I) std::memset(Palette + I * 4, static_cast<int>(I), 3);
      break;
    default:
      for (std::int32_t I = 0; I < Bitmap.GetPaletteCount() && I < 256; ++I) {
        const TIEColorBGR Color = Bitmap.GetPaletteColor(I);
        std::uint8_t* const Entry = Palette + static_cast<std::size_t>(I) * 4;
        Entry[0] = Color.b;
        Entry[1] = Color.g;
        Entry[2] = Color.r;
      }
      break;
  }
}

}  // namespace

std::vector<std::uint8_t> BuildPackedDIB(TIEBitmap& Bitmap, std::int32_t X1, std::int32_t Y1, std::int32_t X2,
                                         std::int32_t Y2, std::int32_t DpiX, std::int32_t DpiY) {
  const TIEBitmapPixelFormat Format = Bitmap.GetPixelFormat();
  if (Format != ie1g && Format != ie8p && Format != ie8g && Format != ie24RGB) {
    // The whole bitmap is copied, so the rectangle's coordinates still hold, and the recursion
    // ends after one step because the copy is then ie24RGB.
    TIEBitmap Copy;
    Copy.Assign(&Bitmap);
    if (Copy.GetWidth() < 1 || Copy.GetHeight() < 1) return {};
    Copy.ChangePixelFormat(ie24RGB);
    return BuildPackedDIB(Copy, X1, Y1, X2, Y2, DpiX, DpiY);
  }
  if (X2 == 0) X2 = Bitmap.GetWidth();
  if (Y2 == 0) Y2 = Bitmap.GetHeight();
  // A rectangle reaching outside the bitmap would read outside its rows.
  if (X1 < 0 || Y1 < 0 || X2 > Bitmap.GetWidth() || Y2 > Bitmap.GetHeight() || X1 >= X2 || Y1 >= Y2) return {};
  const std::int32_t Width = X2 - X1;
  const std::int32_t Height = Y2 - Y1;
  const std::int32_t BitCount = DibBitCount(Format);
  if (!IEImageSizeAllowed(Width, Height, BitCount, 32)) return {};
  const auto RowLength = static_cast<std::size_t>(IERowLengthOrZero(Width, BitCount, 32));
  const std::size_t PixelOffset = DibInfoHeaderSize + PaletteBytes(BitCount);
  // The vector starts as zeros, which leaves compression, image size, colours used and the row
  // padding at 0.
  std::vector<std::uint8_t> Dib(PixelOffset + RowLength * static_cast<std::size_t>(Height));

  std::uint8_t* const Header = Dib.data();
  WriteU32(Header, DibInfoHeaderSize);
  WriteU32(Header + 4, static_cast<std::uint32_t>(Width));
  WriteU32(Header + 8, static_cast<std::uint32_t>(Height));
  Header[12] = 1;
  Header[14] = static_cast<std::uint8_t>(BitCount);
  WriteU32(Header + 24, PixelsPerMetre(DpiX));
  WriteU32(Header + 28, PixelsPerMetre(DpiY));
  WritePalette(Bitmap, Header + DibInfoHeaderSize);

  const TIERowAccessScope Access(Bitmap, ieraRead);
  // Bytes from the one holding X1 to the end of the row: with 8-byte rows and X1 = 10, 8 - 1 = 7.
  const std::int32_t SourceBytesFromX1 = Bitmap.GetRowLength() - X1 / 8;
  std::uint8_t* Target = Dib.data() + PixelOffset;
  // The positive height in the header means bottom row first, so the walk starts at Y2 - 1, Y2
  // itself being outside the rectangle.
  for (std::int32_t Row = Y2 - 1; Row >= Y1; --Row, Target += RowLength) {
    const std::uint8_t* const Source = Bitmap.GetRow(Row);
    if (BitCount == 1)
      CopyBits(Target, Source, 0, X1, Width, SourceBytesFromX1);
    else
      std::memcpy(Target, Source + static_cast<std::size_t>(X1) * (BitCount / 8),
                  static_cast<std::size_t>(Width) * (BitCount / 8));
  }
  return Dib;
}

// TIEBitmap as a copy of a framework bitmap of any framework pixel format.
#include <windows.h>

#include <algorithm>
#include <cstring>

#include "exceptions.h"
#include "graphics.h"
#include "iebitmap.h"
#include "iebitmaphost.h"

namespace {

// The TIEBitmap format that holds a framework format in memory or a file.
TIEBitmapPixelFormat ImportFormatOf(TBitmap& Bitmap) {
  switch (Bitmap.PixelFormat()) {
    // A two-colour bitmap with other colours than black and white needs a palette, so its bits
    // widen to the byte indexes 0 and 1.
    case pf1bit: return Bitmap.Monochrome() ? ie1g : ie8p;
    case pf4bit:
    case pf8bit: return ie8p;
    case pf15bit:
    case pf16bit:
    case pf24bit: return ie24RGB;
    case pf32bit: return ieRGB32;
    default: return ieNoFormat;
  }
}

std::uint16_t Word(const std::uint8_t* Row, std::int32_t X) {
  std::uint16_t V;
  // Copies the bytes because the row pointer carries no alignment guarantee for 16-bit reads; X
  // counts pixels, not bytes.
  std::memcpy(&V, Row + 2 * static_cast<std::ptrdiff_t>(X), 2);
  return V;
}

}  // namespace

// Takes one of two paths: with ieTBitmap storage the framework copies into the host and the fields
// follow, otherwise the pixels are converted row by row into newly allocated storage.
void TIEBitmap::AssignTBitmap(TBitmap* Bitmap) {
  if (Bitmap == nullptr) return;
  if (FLocation == ieTBitmap) {
    try {
      if (FHostBitmap == nullptr) FHostBitmap = new TBitmap;
      const TPixelFormat Format = Bitmap->PixelFormat();
      // The conversion is applied to the caller's bitmap itself, which stays 24-bit afterwards.
      // Palette sources therefore arrive here as ie24RGB, while the path below keeps them as ie8p.
      if (Format != pf1bit && Format != pf24bit && Format != pf32bit) Bitmap->SetPixelFormat(pf24bit);
      FHostBitmap->Assign(Bitmap);
    } catch (const Exception&) {
      // The host keeps what it had; the fields follow it below.
    }
    FWidth = -1;  // the next synchronisation takes everything from the host
    SyncFromTBitmap();
    return;
  }
  const TIEBitmapPixelFormat Format = ImportFormatOf(*Bitmap);
  // An unsupported format returns before AllocatePixels, so the present contents survive.
  if (Format == ieNoFormat || !AllocatePixels(Bitmap->Width(), Bitmap->Height(), Format)) return;
  const TPixelFormat Source = Bitmap->PixelFormat();
  // Covers 1-, 4- and 8-bit sources alike, as their pixels all end up as indexes into this table.
  if (Format == ie8p) {
    RGBQUAD Table[256];
    const std::int32_t Count = Bitmap->GetDIBColorTable(0, 256, Table);
    for (std::int32_t I = 0; I < Count; ++I) {
      FPalette[static_cast<std::size_t>(I)] = MakeColorBGR(Table[I].rgbRed, Table[I].rgbGreen, Table[I].rgbBlue);
    }
  }
  TIERowAccessScope Access(*this, ieraWrite);
  for (std::int32_t Row = 0; Row < FHeight; ++Row) {
    const auto* From = static_cast<const std::uint8_t*>(Bitmap->ScanLine(Row));
    std::uint8_t* To = GetRow(Row);
    switch (Source) {
      case pf1bit:
        if (Format == ie1g) {
          // Source rows are padded to 32 bits, while FRowLength follows this bitmap's own
          // alignment; the smaller one bounds the copy. For 33 pixels the source row has (33 + 31)
          // / 32 * 4 = 8 bytes.
          std::memcpy(To, From, static_cast<std::size_t>(std::min(FRowLength, (FWidth + 31) / 32 * 4)));
        } else {
          for (std::int32_t X = 0; X < FWidth; ++X) To[X] = GetRowBit(From, X) ? 1 : 0;
        }
        break;
      case pf4bit:
        // Two pixels a byte, the high nibble first.
        for (std::int32_t X = 0; X < FWidth; ++X) To[X] = X % 2 == 0 ? From[X / 2] >> 4 : From[X / 2] & 15;
        break;
      case pf15bit:
        // Five bits per channel with red on top. The shift leaves the low three bits zero, so a
        // full 31 becomes 248, not 255.
        for (std::int32_t X = 0; X < FWidth; ++X) {
          const std::uint16_t V = Word(From, X);
          To[3 * X + 2] = static_cast<std::uint8_t>(((V >> 10) & 31) << 3);
          To[3 * X + 1] = static_cast<std::uint8_t>(((V >> 5) & 31) << 3);
          To[3 * X] = static_cast<std::uint8_t>((V & 31) << 3);
        }
        break;
      case pf16bit:
        // Green has six bits here, so it is shifted by two and its full 63 becomes 252; red and
        // blue still peak at 248.
        for (std::int32_t X = 0; X < FWidth; ++X) {
          const std::uint16_t V = Word(From, X);
          To[3 * X + 2] = static_cast<std::uint8_t>((V >> 11) << 3);
          To[3 * X + 1] = static_cast<std::uint8_t>(((V >> 5) & 63) << 2);
          To[3 * X] = static_cast<std::uint8_t>((V & 31) << 3);
        }
        break;
      default:  // pf8bit, pf24bit, pf32bit: the rows as they are
        // Source and target have the same bits per pixel here, so FBitCount also gives the
        // source's padded length: 5 pixels of 24 bits take (120 + 31) / 32 * 4 = 16 bytes.
        std::memcpy(To, From, static_cast<std::size_t>(std::min(FRowLength, (FWidth * FBitCount + 31) / 32 * 4)));
        break;
    }
  }
  // The copied values were not examined, so the bitmap can no longer be claimed to be solid.
  Solid = false;
}

/*
 * Copies pixels between framework bitmaps, either expanding 1-bit rows to 24 bits one at a time or
 * moving the whole pixel memory at once. CloneTBitmap is CopyTBitmap into a new bitmap that the
 * caller owns.
 */
#include <algorithm>
#include <cstring>

#include "graphics.h"
#include "iebitcopy.h"
#include "iebits.h"
#include "ietbitmapcopy.h"

void ConvertTBitmap1To24(TBitmap& Source, TBitmap& Dest, const TIEProgressRecord& Progress) {
  const std::int32_t Width = Source.Width();
  const std::int32_t Height = Source.Height();
  // At 1 × 1 the format change has a single pixel to convert, whatever size Dest had before.
  Dest.SetSize(1, 1);
  Dest.SetPixelFormat(pf24bit);
  Dest.SetSize(Width, Height);
  for (std::int32_t Row = 0; Row < Height; ++Row) {
    ExpandBitRow24(static_cast<const std::uint8_t*>(Source.ScanLine(Row)),
                   static_cast<std::uint8_t*>(Dest.ScanLine(Row)), Width);
    Progress.RowDone(Row + 1, Height);
  }
}

namespace {

// The lowest address of a bitmap's pixel memory, whichever way its rows run.
std::uint8_t* PixelBlock(TBitmap& Bitmap) {
  // Row 0 has the lowest address when rows run top down, the last row when they run bottom up.
  // Needs a height of at least 1.
  return std::min(static_cast<std::uint8_t*>(Bitmap.ScanLine(0)),
                  static_cast<std::uint8_t*>(Bitmap.ScanLine(Bitmap.Height() - 1)));
}

}  // namespace

void CopyTBitmap(TBitmap& Source, TBitmap& Dest) {
  if (Source.Width() == 0 || Source.Height() == 0) {
    Dest.SetSize(1, 1);
    Dest.SetPixelFormat(Source.PixelFormat());
    return;
  }
  // A device-dependent source becomes device-independent here, so its format is the one its memory holds.
  std::uint8_t* const SourcePixels = PixelBlock(Source);
  const TPixelFormat Format = Source.PixelFormat();
  // A Dest that already matches in size and format is not resized, just overwritten.
  if (Dest.Width() != Source.Width() || Dest.Height() != Source.Height() || Dest.PixelFormat() != Format) {
    Dest.SetSize(1, 1);
    Dest.SetPixelFormat(Format);
    Dest.SetSize(Source.Width(), Source.Height());
  }
  const std::int64_t Bytes = VclPixelFormatRowLength(Source.Width(), Format) * Source.Height();
  std::memcpy(PixelBlock(Dest), SourcePixels, static_cast<std::size_t>(Bytes));
}

std::unique_ptr<TBitmap> CloneTBitmap(TBitmap& Source) {
  auto Clone = std::make_unique<TBitmap>();
  CopyTBitmap(Source, *Clone);
  return Clone;
}

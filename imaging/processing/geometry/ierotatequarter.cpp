/*
 * Copies every source pixel to its turned place in a newly allocated target, without any blending.
 * Both quarter turns share one routine, which clears the target, then picks a bit or byte kernel
 * by pixel size; the kernels differ in how they move a pixel and take their coordinates from the
 * same small mapping. The half turn needs just one row of each bitmap at a time and works row by
 * row. Source and Target must be different bitmaps, since Target is allocated before the pixels
 * are read.
 */
#include "ierotatequarter.h"

#include <algorithm>
#include <cstring>

#include "exceptions.h"
#include "iepinnedrows.h"
#include "iepixelhelpers.h"
#include "iepixelrows.h"

namespace {

// Target rows are filled in bands: a band reads a few neighbouring bytes of
// each source row, so that a turn does not visit every source row (and page)
// once per target row.
constexpr std::int32_t BandRows = 16;

// Target row Y holds source column ColumnOf(Y); its pixel X comes from source
// row RowOf(X).
struct TQuarterTurn {
  bool Clockwise;
  std::int32_t SourceWidth, SourceHeight;

  // For a source 4 wide and 3 high, target (0, 0) comes from source (0, 2), the bottom left, when
  // clockwise, and from (3, 0), the top right, otherwise.
  std::int32_t ColumnOf(std::int32_t TargetY) const { return Clockwise ? TargetY : SourceWidth - 1 - TargetY; }
  std::int32_t RowOf(std::int32_t TargetX) const { return Clockwise ? SourceHeight - 1 - TargetX : TargetX; }
};

template <std::size_t PixelBytes>
void TurnBytePixels(const TIEPinnedRows& Source, const TIEPinnedRows& Target, const TQuarterTurn& Turn) {
  // Target rows number SourceWidth and are SourceHeight pixels long. With a width of 100 the bands
  // start at 0, 16 and so on up to 96, the last holding 4 rows, so each source row is visited 7
  // times instead of 100.
  for (std::int32_t Band = 0; Band < Turn.SourceWidth; Band += BandRows) {
    const std::int32_t BandEnd = std::min(Band + BandRows, Turn.SourceWidth);
    for (std::int32_t X = 0; X < Turn.SourceHeight; ++X) {
      const std::uint8_t* From = Source[Turn.RowOf(X)];
      for (std::int32_t Y = Band; Y < BandEnd; ++Y) {
        std::memcpy(Target[Y] + static_cast<std::size_t>(X) * PixelBytes,
                    From + static_cast<std::size_t>(Turn.ColumnOf(Y)) * PixelBytes, PixelBytes);
      }
    }
  }
}

// Target rows start cleared; only set bits are written.
void TurnBits(const TIEPinnedRows& Source, const TIEPinnedRows& Target, const TQuarterTurn& Turn) {
  for (std::int32_t Band = 0; Band < Turn.SourceWidth; Band += BandRows) {
    const std::int32_t BandEnd = std::min(Band + BandRows, Turn.SourceWidth);
    for (std::int32_t X = 0; X < Turn.SourceHeight; ++X) {
      const std::uint8_t* From = Source[Turn.RowOf(X)];
      for (std::int32_t Y = Band; Y < BandEnd; ++Y) {
        // Eight neighbouring X share a target byte, so bits are added one at a time to what the
        // row already holds.
        if (GetRowBit(From, Turn.ColumnOf(Y)) != 0) SetRowBit(Target[Y], X, true);
      }
    }
  }
}

void RotateQuarter(TIEBitmap& Source, TIEBitmap& Target, bool Clockwise) {
  const std::int32_t Width = Source.GetWidth(), Height = Source.GetHeight();
  const TIEBitmapPixelFormat Format = Source.GetPixelFormat();
  if (Width < 1 || Height < 1 || Format == ieNoFormat) return;
  Target.FileThreshold = Source.FileThreshold;
  if (!Target.AllocatePixels(Height, Width, Format)) throw EOutOfMemory("Out of memory");
  Source.ClonePaletteInto(Target);

  // All rows are pinned, as a band writes up to 16 target rows for each source row. This has to
  // follow AllocatePixels, which creates the target's rows.
  const TIEPinnedRows SourceRows(Source, ieraRead);
  const TIEPinnedRows TargetRows(Target, ieraWrite);
  const std::size_t TargetRowLength = static_cast<std::size_t>(Target.GetRowLength());
  // Target has Width rows here, as the sides are swapped. TurnBits relies on this clearing,
  // because it skips zero bits.
  for (std::int32_t Y = 0; Y < Width; ++Y) std::memset(TargetRows[Y], 0, TargetRowLength);
  const TQuarterTurn Turn{Clockwise, Width, Height};
  // Chosen by pixel size rather than format, so formats of equal size share a kernel. Any other
  // size leaves the target rows zero.
  switch (Source.GetBitCount()) {
    case 1: TurnBits(SourceRows, TargetRows, Turn); break;
    case 8: TurnBytePixels<1>(SourceRows, TargetRows, Turn); break;
    case 16: TurnBytePixels<2>(SourceRows, TargetRows, Turn); break;
    case 24: TurnBytePixels<3>(SourceRows, TargetRows, Turn); break;
    case 32: TurnBytePixels<4>(SourceRows, TargetRows, Turn); break;
    case 48: TurnBytePixels<6>(SourceRows, TargetRows, Turn); break;
    default: break;
  }
}

}  // namespace

void RotateQuarterCW(TIEBitmap& Source, TIEBitmap& Target) { RotateQuarter(Source, Target, true); }

void RotateQuarterCCW(TIEBitmap& Source, TIEBitmap& Target) { RotateQuarter(Source, Target, false); }

void RotateHalf(TIEBitmap& Source, TIEBitmap& Target) {
  const std::int32_t Width = Source.GetWidth(), Height = Source.GetHeight();
  const TIEBitmapPixelFormat Format = Source.GetPixelFormat();
  if (Width < 1 || Height < 1 || Format == ieNoFormat) return;
  Target.FileThreshold = Source.FileThreshold;
  if (!Target.AllocatePixels(Width, Height, Format)) throw EOutOfMemory("Out of memory");
  Source.ClonePaletteInto(Target);

  const std::int32_t Bits = Source.GetBitCount();
  const TIERowAccessScope SourceAccess(Source, ieraRead);
  const TIERowAccessScope TargetAccess(Target, ieraWrite);
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    // Rows are taken from the bottom up and each is reversed below; with a Height of 3 the middle
    // row is reversed in place of itself.
    const std::uint8_t* From = Source.GetRow(Height - 1 - Y);
    std::uint8_t* To = Target.GetRow(Y);
    if (From == nullptr || To == nullptr) throw EOutOfMemory("Out of memory");
    // Single bits must be handled before the byte path, where Bits / 8 would give 0 bytes per
    // pixel and copy nothing.
    if (Bits == 1) {
      IEPackRowBits(To, Width, [From, Width](std::int32_t X) { return GetRowBit(From, Width - 1 - X) != 0; });
      continue;
    }
    const auto Bytes = static_cast<std::size_t>(Bits / 8);
    for (std::int32_t X = 0; X < Width; ++X) {
      // Moves whole pixels, so the order of bytes within a pixel is kept: at 24 bits and a Width
      // of 10, target pixel 0 takes the 3 bytes at offset 27.
      std::memcpy(To + static_cast<std::size_t>(X) * Bytes, From + static_cast<std::size_t>(Width - 1 - X) * Bytes,
                  Bytes);
    }
  }
}

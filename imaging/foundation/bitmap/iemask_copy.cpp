// TIEMask: copying pixels between bitmaps where the mask selects them.
#include <algorithm>
#include <cstring>
#include <optional>

#include "iebitmap.h"
#include "iemask.h"

namespace {

// Bytes of a pixel that a 1-bit mask copies whole between two bitmaps of this
// format; 0 for ie1g (copied by bits) and for the formats it leaves alone.
std::int32_t WholePixelBytes(TIEBitmapPixelFormat Format) {
  switch (Format) {
    case ie8g:
    case ie8p: return 1;
    case ieGray16: return 2;
    case ie24RGB:
    case ieCIELab: return 3;
    case ie32f:
    case ieCMYK: return 4;
    case ieRGB48: return 6;
    default: return 0;
  }
}

// Dest + ⌊(Source − Dest) × Weight / 256⌋, the floor taken toward minus infinity.
std::uint8_t Blend(std::uint8_t Dest, std::uint8_t Source, std::int32_t Weight) {
  return static_cast<std::uint8_t>(Dest + (((Source - Dest) * Weight) >> 8));
}

// One axis of the copied rectangle: mask coordinates First .. Last; Source
// and Dest are read and written at the coordinate minus their offset.
struct TAxis {
  std::int32_t First;
  std::int32_t Last;
  std::int32_t SourceOffset;
  std::int32_t DestOffset;
};

// The box's columns (or rows) as the copy defines them, kept within the
// mask, Source and Dest, so that no bitmap is addressed outside its pixels.
TAxis CopiedAxis(std::int32_t Low, std::int32_t High, std::int32_t MaskSize, std::int32_t SourceSize,
                 std::int32_t DestSize, bool DestIsCrop, bool SourceIsCrop) {
  TAxis Axis{Low, High, SourceIsCrop ? Low : 0, DestIsCrop ? Low : 0};
  std::int64_t Last = High;
  if (SourceIsCrop) {
    Last = Low + std::min<std::int64_t>({std::int64_t{High} - Low, SourceSize - 1, DestSize - 1});
  }
  Last = std::min<std::int64_t>({Last, MaskSize - 1, std::int64_t{Axis.SourceOffset} + SourceSize - 1,
                                 std::int64_t{Axis.DestOffset} + DestSize - 1});
  Axis.First = std::max(Low, 0);
  Axis.Last = static_cast<std::int32_t>(std::max<std::int64_t>(Last, std::int64_t{Axis.First} - 1));
  return Axis;
}

}  // namespace

void TIEMask::CopyMaskedPixels(TIEBitmap& Dest, TIEBitmap& Source, bool DestIsCrop, bool SourceIsCrop, bool WithAlpha) {
  if (!FBits || IsBlank() || &Dest == &Source) return;
  const TAxis Columns = CopiedAxis(FX1, FX2, FWidth, Source.GetWidth(), Dest.GetWidth(), DestIsCrop, SourceIsCrop);
  const TAxis Rows = CopiedAxis(FY1, FY2, FHeight, Source.GetHeight(), Dest.GetHeight(), DestIsCrop, SourceIsCrop);
  if (Columns.First > Columns.Last || Rows.First > Rows.Last) return;

  const TIEBitmapPixelFormat Format = Source.GetPixelFormat();
  const bool SameFormat = Format == Dest.GetPixelFormat();
  const std::int32_t PixelBytes = WholePixelBytes(Format);
  {
    TIERowAccessScope SourceAccess(Source, ieraRead);
    for (std::int32_t Y = Rows.First; Y <= Rows.Last && SameFormat; ++Y) {
      const std::uint8_t* MaskRow = RowPointer(Y);
      const std::uint8_t* From = Source.GetRow(Y - Rows.SourceOffset);
      std::uint8_t* To = Dest.GetRow(Y - Rows.DestOffset);
      for (std::int32_t X = Columns.First; X <= Columns.Last; ++X) {
        const std::int32_t SX = X - Columns.SourceOffset;
        const std::int32_t DX = X - Columns.DestOffset;
        if (FBitsPerPixel == 1) {
          if (GetRowBit(MaskRow, X) == 0) continue;
          if (Format == ie1g) {
            SetRowBit(To, DX, GetRowBit(From, SX) != 0);
          } else if (PixelBytes != 0) {
            std::memcpy(To + std::ptrdiff_t{DX} * PixelBytes, From + std::ptrdiff_t{SX} * PixelBytes,
                        static_cast<std::size_t>(PixelBytes));
          }
          continue;
        }
        const std::int32_t Weight = MaskRow[X];
        if (Format == ie24RGB) {
          for (std::int32_t C = 0; C < 3; ++C) To[DX * 3 + C] = Blend(To[DX * 3 + C], From[SX * 3 + C], Weight);
        } else if (Format == ie8g || Format == ie8p) {
          To[DX] = Blend(To[DX], From[SX], Weight);
        } else if (Format == ie1g && Weight != 0) {
          SetRowBit(To, DX, GetRowBit(From, SX) != 0);
        }
      }
    }
  }
  if (!WithAlpha) return;

  TIEBitmap* DestAlpha = Dest.GetAlphaBitmap();
  if (DestAlpha == nullptr) return;
  TIEBitmap* SourceAlpha = Source.HasAlpha() ? Source.GetAlphaBitmap() : nullptr;
  std::optional<TIERowAccessScope> SourceAlphaAccess;
  if (SourceAlpha != nullptr) SourceAlphaAccess.emplace(*SourceAlpha, ieraRead);
  for (std::int32_t Y = Rows.First; Y <= Rows.Last; ++Y) {
    const std::uint8_t* MaskRow = RowPointer(Y);
    const std::uint8_t* From = SourceAlpha != nullptr ? SourceAlpha->GetRow(Y - Rows.SourceOffset) : nullptr;
    std::uint8_t* To = DestAlpha->GetRow(Y - Rows.DestOffset);
    for (std::int32_t X = Columns.First; X <= Columns.Last; ++X) {
      // A Source without alpha is opaque.
      const std::uint8_t Alpha = From != nullptr ? From[X - Columns.SourceOffset] : std::uint8_t{255};
      std::uint8_t& Target = To[X - Columns.DestOffset];
      if (FBitsPerPixel == 1) {
        Target = GetRowBit(MaskRow, X) != 0 ? Alpha : std::uint8_t{0};
      } else {
        Target = MaskRow[X] != 0 ? std::min(Alpha, MaskRow[X]) : std::uint8_t{0};
      }
    }
  }
  DestAlpha->Solid = false;
}

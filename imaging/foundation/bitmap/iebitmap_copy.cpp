// Whole-bitmap operations of TIEBitmap: copying bitmaps and rectangles,
// fills, canvas resizing with alignment and whole-plane tests.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "iebitmap.h"
#include "iebits.h"
#include "iecolorconvert.h"
#include "iefilebuffer.h"
#include "ieprocessingkernels.h"
#include "iesaturatingmath.h"

namespace {

// Bytes per pixel of the formats whose pixels copy as whole bytes; 0 for the others.
std::int32_t PixelBytes(TIEBitmapPixelFormat Format) {
  switch (Format) {
    case ie8p:
    case ie8g: return 1;
    case ieGray16: return 2;
    case ie24RGB:
    case ieCIELab: return 3;
    case ie32f:
    case ieCMYK:
    case ieRGB32: return 4;
    case ieRGB48: return 6;
    default: return 0;
  }
}

// One pixel of a fill value in a colour format, as bytes.
struct TFillPixel {
  std::uint8_t Bytes[6];
  // The number of leading Bytes in use. It stays 0 for the formats ColourFillPixel has no case
  // for, and is 3 for ieRGB32 although its pixels are 4 bytes apart.
  std::int32_t Size;
};

// The result starts zeroed, so the 1-bit, palette, grey and float formats come back with Size 0.
// FillRowSpan never looks at it for them and takes the integer or float value instead, so callers
// can build the pixel without testing the format first.
TFillPixel ColourFillPixel(TIEBitmapPixelFormat Format, TIEColorBGR C) {
  TFillPixel P{};
  switch (Format) {
    case ie24RGB:
    case ieRGB32:
      P.Bytes[0] = C.b;
      P.Bytes[1] = C.g;
      P.Bytes[2] = C.r;
      P.Size = 3;
      break;
    case ieCMYK: {
      const TIEColorCMYK Cmyk = RGBToCMYK(C);
      std::memcpy(P.Bytes, &Cmyk, 4);
      P.Size = 4;
      break;
    }
    case ieRGB48: {
      // Multiplying by 257 spreads 8 bits over the full 16-bit range: 0 stays 0, 128 becomes 32896
      // and 255 becomes 65535. The words go red first, the reverse of the byte order used for
      // ie24RGB.
      const std::uint16_t Words[3] = {static_cast<std::uint16_t>(C.r * 257), static_cast<std::uint16_t>(C.g * 257),
                                      static_cast<std::uint16_t>(C.b * 257)};
      std::memcpy(P.Bytes, Words, 6);
      P.Size = 6;
      break;
    }
    case ieCIELab: {
      const TIELabColor Lab = RGBToCIELab(C);
      std::memcpy(P.Bytes, &Lab, 3);
      P.Size = 3;
      break;
    }
    default: break;
  }
  return P;
}

// Writes Count pixels of the fill value from column X of a row; ie32f takes
// the float itself, ieRGB32 keeps the fourth byte of every pixel.
void FillRowSpan(std::uint8_t* Row, TIEBitmapPixelFormat Format, std::int32_t X, std::int32_t Count,
                 std::int32_t IntValue, float FloatValue, const TFillPixel& Colour) {
  switch (Format) {
    case ie1g:
      // The span may start or end in the middle of a byte, so the bits are set one at a time. Any
      // non-zero value sets them.
      for (std::int32_t I = X; I < X + Count; ++I) SetRowBit(Row, I, IntValue != 0);
      break;
    case ie8p:
    // Only the low byte of the value counts: 256 fills with 0 and -1 fills with 255.
    case ie8g: std::memset(Row + X, static_cast<std::uint8_t>(IntValue), static_cast<std::size_t>(Count)); break;
    case ieGray16: {
      const std::uint16_t Word = static_cast<std::uint16_t>(IntValue);
      // The index is widened before it is multiplied, so the byte offset is not computed in 32
      // bits.
      for (std::int32_t I = X; I < X + Count; ++I) std::memcpy(Row + 2 * static_cast<std::ptrdiff_t>(I), &Word, 2);
      break;
    }
    case ie32f:
      for (std::int32_t I = X; I < X + Count; ++I) {
        std::memcpy(Row + 4 * static_cast<std::ptrdiff_t>(I), &FloatValue, 4);
      }
      break;
    case ieRGB32:
      // Steps of 4 bytes with 3 copied leave each pixel's fourth byte as it was.
      for (std::int32_t I = X; I < X + Count; ++I)
        std::memcpy(Row + 4 * static_cast<std::ptrdiff_t>(I), Colour.Bytes, 3);
      break;
    case ie24RGB:
    case ieCMYK:
    case ieRGB48:
    case ieCIELab:
      for (std::int32_t I = X; I < X + Count; ++I) {
        // Size serves as both the copy length and the distance between pixels, which holds because
        // these four formats are packed without a spare byte.
        std::memcpy(Row + static_cast<std::ptrdiff_t>(Colour.Size) * I, Colour.Bytes,
                    static_cast<std::size_t>(Colour.Size));
      }
      break;
    default: break;
  }
}

}  // namespace

// Makes this bitmap a full copy of another: geometry, row alignment, pixels, alpha channel,
// palette, Solid and DitherMethod. The dynamic_cast gives null for a null Source as well as for
// another class, so both end up in AssignForeign.
void TIEBitmap::Assign(TObject* Source) {
  if (auto* Other = dynamic_cast<TIEBitmap*>(Source)) {
    // This test has to come before ReleasePixels, which would otherwise throw away the very pixels
    // to be copied.
    if (Other == this) return;
    FReallocPending = true;
    if (FLocation == ieTBitmap) {
      if (Other->IsVoid()) return;
      if (!AdoptHostFormat(Other->FWidth, Other->FHeight, Other->FPixelFormat, Other->FRowAlignment)) return;
      Solid = Other->Solid;
    } else {
      // The old storage goes first, then the fields take the source's geometry, because
      // AllocateStorage has no arguments and works from the fields.
      ReleasePixels(true);
      FWidth = Other->FWidth;
      FHeight = Other->FHeight;
      FPixelFormat = Other->FPixelFormat;
      FRowAlignment = Other->FRowAlignment;
      if (!AllocateStorage()) {
        // After a failed allocation the bitmap is left 0 by 0, so loops bounded by FHeight do not
        // touch rows that were never allocated.
        FWidth = 0;
        FHeight = 0;
        FRowLength = 0;
        return;
      }
      Solid = Other->Solid;
    }
    CopyPixelsFrom(*Other);
    // A bitmap that is itself an alpha channel skips this part, which also ends the recursion
    // through Assign below.
    if (!FServesAsAlpha) {
      if (Other->FAlphaBitmap) {
        GetAlphaBitmap()->Assign(Other->FAlphaBitmap.get());
      } else {
        DropAlpha(false, 0);
      }
    }
    Other->ClonePaletteInto(*this);
    DitherMethod = Other->DitherMethod;
    return;
  }
  AssignForeign(Source);
}

// Expects this bitmap to have the source's size and format already, as both callers arrange, and
// picks the faster of two ways to copy.
void TIEBitmap::CopyPixelsFrom(TIEBitmap& Source) {
  // The block copy takes rows with their padding, so both row lengths must be equal. With 100-byte
  // rows copied into 104-byte ones, the second row would already start 4 bytes too early.
  if (FLocation == ieTempFile && Source.FLocation == ieTempFile && FFileStore->IsAllocated() &&
      Source.FFileStore->IsAllocated() && FRowLength == Source.FRowLength) {
    UnpinAllRows();
    Source.UnpinAllRows();
    // The size is computed in 64 bits: 40000 rows of 60000 bytes make 2400000000, more than a
    // 32-bit signed integer holds.
    Source.FFileStore->CopyTo(*FFileStore, static_cast<std::int64_t>(FRowLength) * FHeight, 0);
    return;
  }
  CopyRowsFrom(Source);
}

// Unlike Assign, this takes over only the size, format, pixels and palette. The row alignment and
// DitherMethod stay this bitmap's own, so row lengths can differ from the source's, in which case
// CopyPixelsFrom goes row by row. A void source changes nothing.
void TIEBitmap::CopyImageKeepAlpha(TIEBitmap& Source) {
  if (Source.IsVoid() || &Source == this) return;
  FReallocPending = true;
  if (FLocation == ieTBitmap) {
    if (!AdoptHostFormat(Source.FWidth, Source.FHeight, Source.FPixelFormat, FRowAlignment)) return;
  } else {
    ReleasePixels(false);
    FWidth = Source.FWidth;
    FHeight = Source.FHeight;
    FPixelFormat = Source.FPixelFormat;
    if (!AllocateStorage()) {
      FWidth = 0;
      FHeight = 0;
      FRowLength = 0;
      return;
    }
  }
  // Solid is not taken from the source; UpdateSolid can establish it from the pixels.
  Solid = false;
  CopyPixelsFrom(Source);
  Source.ClonePaletteInto(*this);
}

namespace {

// Whether the rectangle starts inside both bitmaps once a negative target
// position is clipped: one that starts past either edge copies nothing,
// rather than being clamped onto the last column or row.
bool RectStartsInsideBoth(std::int32_t SrcX, std::int32_t SrcY, std::int32_t DstX, std::int32_t DstY,
                          std::int32_t OwnWidth, std::int32_t OwnHeight, std::int32_t DestWidth,
                          std::int32_t DestHeight) {
  // The sums are 64-bit because they can leave the 32-bit range before anything has been clipped:
  // a SrcX of 2000000000 with a DstX of -2000000000 gives 4000000000. In an ordinary case, SrcX 10
  // with DstX -5 starts at source column 15.
  const std::int64_t Sx = std::int64_t{SrcX} - std::min(DstX, 0), Sy = std::int64_t{SrcY} - std::min(DstY, 0);
  return DstX < DestWidth && DstY < DestHeight && Sx < OwnWidth && Sy < OwnHeight;
}

}  // namespace

// Copies between bitmaps of the same format, or from ie1g to ie24RGB; any other pair returns
// without copying. Only pixels are written: the target's palette, alpha channel and Solid are left
// to the caller.
void TIEBitmap::BlitRectTo(TIEBitmap& Dest, std::int32_t SrcX, std::int32_t SrcY, std::int32_t DstX, std::int32_t DstY,
                           std::int32_t Width, std::int32_t Height) {
  const std::int32_t DestWidth = Dest.GetWidth(), DestHeight = Dest.GetHeight();
  const std::int32_t OwnWidth = GetWidth(), OwnHeight = GetHeight();
  // Besides skipping empty bitmaps, this keeps the upper bounds passed to std::clamp below from
  // falling under 0, which it does not allow.
  if (DestWidth < 1 || DestHeight < 1 || OwnWidth < 1 || OwnHeight < 1) return;
  if (!RectStartsInsideBoth(SrcX, SrcY, DstX, DstY, OwnWidth, OwnHeight, DestWidth, DestHeight)) return;
  const std::int32_t Dx = std::min(std::max(DstX, 0), DestWidth - 1);
  const std::int32_t Dy = std::min(std::max(DstY, 0), DestHeight - 1);
  // The 32-bit subtraction cannot overflow here, since RectStartsInsideBoth has found the result
  // to be below the source's width.
  const std::int32_t Sx = std::clamp(SrcX - std::min(DstX, 0), 0, OwnWidth - 1);
  const std::int32_t Sy = std::clamp(SrcY - std::min(DstY, 0), 0, OwnHeight - 1);
  // The part left of or above the target is cut off first, then the rest is limited by what both
  // bitmaps have left. With Width 100, DstX -30, SrcX 0 and a source 80 wide, 70 columns remain,
  // reading starts at column 30, and the source's last 50 columns are what gets copied.
  std::int32_t W = DstX < 0 ? Width + DstX : Width;
  std::int32_t H = DstY < 0 ? Height + DstY : Height;
  W = std::min({W, OwnWidth - Sx, DestWidth - Dx});
  H = std::min({H, OwnHeight - Sy, DestHeight - Dy});
  if (W <= 0 || H <= 0) return;
  const TIEBitmapPixelFormat From = FPixelFormat, To = Dest.FPixelFormat;
  const std::int32_t Bytes = PixelBytes(From);
  const bool BitToBit = From == ie1g && To == ie1g;
  const bool BitToColour = From == ie1g && To == ie24RGB;
  // PixelBytes gives 0 for ie1g and ieNoFormat, so equal formats alone are not enough for the byte
  // copy.
  if (!BitToBit && !BitToColour && !(From == To && Bytes > 0)) return;
  TIERowAccessScope SourceAccess(*this, ieraRead);
  for (std::int32_t Row = 0; Row < H; ++Row) {
    // The source row is pinned while the target row is fetched and written; the UnpinRow at the
    // end of the pass must match it.
    const std::uint8_t* SrcRow = GetRowPinned(Sy + Row);
    std::uint8_t* DstRow = Dest.GetRow(Dy + Row);
    if (BitToBit) {
      // Dx and Sx are bit positions. The last argument is the number of source bytes from the one
      // holding bit Sx: for Sx 20 that is the row length less 2.
      ProcessingKernels().CopyBits(DstRow, SrcRow, Dx, Sx, W, FRowLength - Sx / 8);
    } else if (BitToColour) {
      for (std::int32_t X = 0; X < W; ++X) {
        std::memset(DstRow + 3 * static_cast<std::ptrdiff_t>(Dx + X), GetRowBit(SrcRow, Sx + X) ? 255 : 0, 3);
      }
    } else {
      // memmove allows for source and target being the same row. It does not help across rows:
      // they run top to bottom, so moving down within one bitmap would read rows already
      // overwritten. ShiftRect avoids that with its temporary bitmap.
      std::memmove(DstRow + static_cast<std::ptrdiff_t>(Dx) * Bytes, SrcRow + static_cast<std::ptrdiff_t>(Sx) * Bytes,
                   static_cast<std::size_t>(W) * Bytes);
    }
    UnpinRow(Sy + Row);
  }
}

// Merges alpha by keeping the larger value of each pair. A bitmap that serves as alpha takes part
// itself, any other through its alpha channel, and both must be ie8g.
void TIEBitmap::MaxAlphaRectInto(TIEBitmap& Dest, std::int32_t SrcX, std::int32_t SrcY, std::int32_t DstX,
                                 std::int32_t DstY, std::int32_t Width, std::int32_t Height) {
  TIEBitmap* OwnAlpha = FServesAsAlpha ? this : GetAlphaBitmap();
  TIEBitmap* DestAlpha = Dest.FServesAsAlpha ? &Dest : Dest.GetAlphaBitmap();
  if (OwnAlpha == nullptr || DestAlpha == nullptr || OwnAlpha->FPixelFormat != ie8g ||
      DestAlpha->FPixelFormat != ie8g) {
    return;
  }
  const std::int32_t DestWidth = DestAlpha->FWidth, DestHeight = DestAlpha->FHeight;
  if (DestWidth < 1 || DestHeight < 1 || OwnAlpha->FWidth < 1 || OwnAlpha->FHeight < 1) return;
  // The clipping follows BlitRectTo, but measured on the alpha bitmaps. A width or height that
  // ends up zero or negative needs no test, as the loops then do not run.
  if (!RectStartsInsideBoth(SrcX, SrcY, DstX, DstY, OwnAlpha->FWidth, OwnAlpha->FHeight, DestWidth, DestHeight)) return;
  const std::int32_t Dx = std::min(std::max(DstX, 0), DestWidth - 1);
  const std::int32_t Dy = std::min(std::max(DstY, 0), DestHeight - 1);
  const std::int32_t Sx = std::clamp(SrcX - std::min(DstX, 0), 0, OwnAlpha->FWidth - 1);
  const std::int32_t Sy = std::clamp(SrcY - std::min(DstY, 0), 0, OwnAlpha->FHeight - 1);
  const std::int32_t W = std::min({DstX < 0 ? Width + DstX : Width, OwnAlpha->FWidth - Sx, DestWidth - Dx});
  const std::int32_t H = std::min({DstY < 0 ? Height + DstY : Height, OwnAlpha->FHeight - Sy, DestHeight - Dy});
  TIERowAccessScope SourceAccess(*OwnAlpha, ieraRead);
  for (std::int32_t Row = 0; Row < H; ++Row) {
    const std::uint8_t* From = OwnAlpha->GetRowPinned(Sy + Row);
    std::uint8_t* To = DestAlpha->GetRow(Dy + Row);
    // Existing alpha never drops: 100 onto 200 leaves 200, and 0 changes nothing.
    for (std::int32_t X = 0; X < W; ++X) To[Dx + X] = std::max(To[Dx + X], From[Sx + X]);
    OwnAlpha->UnpinRow(Sy + Row);
  }
}

// The meaning of Value depends on the format: a level, index or bit for the single-channel ones, a
// TColor for the colour ones.
void TIEBitmap::FillAll(double Value) {
  if (FPixelFormat == ieNoFormat || IsVoid()) return;
  // ieRGB32 keeps every pixel's fourth byte, so its rows must be read too: a
  // write-only row of a file-backed bitmap comes uninitialised.
  TIERowAccessScope Access(*this, FPixelFormat == ieRGB32 ? ieraRead | ieraWrite : ieraWrite);
  // The fraction is dropped for every format but ie32f, so 0.5 clears a 1-bit bitmap while ie32f
  // stores 0.5.
  const std::int32_t V = TruncToInt32(Value);
  const TIEColorBGR Colour = TColorToColorBGR(V);
  const TFillPixel Pixel = ColourFillPixel(FPixelFormat, Colour);
  std::vector<std::uint8_t> Filled;
  for (std::int32_t Row = 0; Row < FHeight; ++Row) {
    std::uint8_t* Target = GetRow(Row);
    if (Target == nullptr) continue;
    if (FPixelFormat == ieRGB32) {
      FillRowSpan(Target, FPixelFormat, 0, FWidth, V, static_cast<float>(Value), Pixel);
      continue;
    }
    // Every other format: one row is built, then copied into the others.
    if (Filled.empty()) {
      // Starting from zeros gives the padding after the last pixel a defined value. For ie1g the
      // whole row, padding included, takes the fill.
      Filled.assign(static_cast<std::size_t>(FRowLength), 0);
      if (FPixelFormat == ie1g) {
        std::memset(Filled.data(), V != 0 ? 255 : 0, Filled.size());
      } else {
        FillRowSpan(Filled.data(), FPixelFormat, 0, FWidth, V, static_cast<float>(Value), Pixel);
      }
    }
    std::memcpy(Target, Filled.data(), Filled.size());
  }
  // Solid follows from the fill value, which saves the scan UpdateSolid makes. The 8-bit formats
  // compare the low byte, because that is what was written: 511 counts as 255.
  switch (FPixelFormat) {
    case ie1g: Solid = V != 0; break;
    case ie8p:
    case ie8g: Solid = static_cast<std::uint8_t>(V) == 255; break;
    case ieGray16: Solid = V == 65535; break;
    case ie32f: Solid = Value == 1.0; break;
    default: Solid = Colour.r == 255 && Colour.g == 255 && Colour.b == 255; break;
  }
}

// Both corners belong to the box, and parts outside the bitmap are cut off: on a width of 100, an
// X2 of 500 becomes 99. Solid is not updated here, unlike in FillAll.
void TIEBitmap::FillBox(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, double Value) {
  X1 = std::max(X1, 0);
  Y1 = std::max(Y1, 0);
  X2 = std::min(X2, FWidth - 1);
  Y2 = std::min(Y2, FHeight - 1);
  if (Y2 < Y1 || X2 < X1) return;
  const std::int32_t V = TruncToInt32(Value);
  const TFillPixel Pixel = ColourFillPixel(FPixelFormat, TColorToColorBGR(V));
  for (std::int32_t Row = Y1; Row <= Y2; ++Row) {
    std::uint8_t* Target = GetRow(Row);
    if (Target != nullptr) FillRowSpan(Target, FPixelFormat, X1, X2 - X1 + 1, V, static_cast<float>(V), Pixel);
  }
}

// An alignment of 1 centres the old image, 2 puts it at the right or bottom, and any other value
// leaves it at the left or top. Shrinking has to come before SetWidth and SetHeight, while the
// pixels to keep still exist, and growing after them, once there is room to move into.
void TIEBitmap::ResizeCanvas(std::int32_t NewWidth, std::int32_t NewHeight, double FillValue, std::int32_t AlphaFill,
                             std::int32_t HorzAlign, std::int32_t VertAlign) {
  // Kept because the setters change FWidth and FHeight, and GrowAligned needs the old size to find
  // the new area.
  const std::int32_t OldWidth = FWidth, OldHeight = FHeight;
  ShrinkAligned(NewWidth, NewHeight, HorzAlign, VertAlign, FillValue);
  if (FAlphaBitmap) FAlphaBitmap->ShrinkAligned(NewWidth, NewHeight, HorzAlign, VertAlign, AlphaFill);
  SetWidth(NewWidth);
  SetHeight(NewHeight);
  GrowAligned(OldWidth, OldHeight, HorzAlign, VertAlign, FillValue);
  if (FAlphaBitmap) FAlphaBitmap->GrowAligned(OldWidth, OldHeight, HorzAlign, VertAlign, AlphaFill);
}

// Moves the part to keep into the top left corner; the bitmap's size does not change until
// ResizeCanvas sets it.
void TIEBitmap::ShrinkAligned(std::int32_t NewWidth, std::int32_t NewHeight, std::int32_t HorzAlign,
                              std::int32_t VertAlign, double FillValue) {
  if (NewWidth < FWidth) {
    const std::int32_t D = FWidth - NewWidth;
    // Going from 100 to 60 columns gives D 40, so columns 20 to 79 move to 0. When D is odd the
    // extra column is lost on the right: for 5, two go on the left and three on the right.
    if (HorzAlign == 1) ShiftRect(D / 2, 0, D / 2 + NewWidth - 1, FHeight - 1, 0, 0, FillValue);
    if (HorzAlign == 2) ShiftRect(D, 0, FWidth - 1, FHeight - 1, 0, 0, FillValue);
  }
  if (NewHeight < FHeight) {
    const std::int32_t D = FHeight - NewHeight;
    if (VertAlign == 1) ShiftRect(0, D / 2, FWidth - 1, D / 2 + NewHeight - 1, 0, 0, FillValue);
    if (VertAlign == 2) ShiftRect(0, D, FWidth - 1, FHeight - 1, 0, 0, FillValue);
  }
}

void TIEBitmap::GrowAligned(std::int32_t OldWidth, std::int32_t OldHeight, std::int32_t HorzAlign,
                            std::int32_t VertAlign, double FillValue) {
  if (OldWidth < FWidth) {
    // The new strip is filled before the image moves, since the move may land on it. From 100 to
    // 160 columns centred, columns 100 to 159 are filled, then 0 to 99 move to 30 to 129, and
    // ShiftRect leaves the fill in 0 to 29.
    FillBox(OldWidth, 0, FWidth - 1, FHeight - 1, FillValue);
    const std::int32_t D = FWidth - OldWidth;
    if (HorzAlign == 1) ShiftRect(0, 0, OldWidth - 1, OldHeight - 1, D / 2, 0, FillValue);
    if (HorzAlign == 2) ShiftRect(0, 0, OldWidth - 1, OldHeight - 1, D, 0, FillValue);
  }
  if (OldHeight < FHeight) {
    FillBox(0, OldHeight, FWidth - 1, FHeight - 1, FillValue);
    const std::int32_t D = FHeight - OldHeight;
    // This moves the full new width, so the horizontal alignment done above is carried along.
    if (VertAlign == 1) ShiftRect(0, 0, FWidth - 1, OldHeight - 1, 0, D / 2, FillValue);
    if (VertAlign == 2) ShiftRect(0, 0, FWidth - 1, OldHeight - 1, 0, D, FillValue);
  }
}

// Moves a rectangle, corners included, and leaves FillValue where it was. Going through a
// temporary bitmap lets the old and new places overlap in any direction.
void TIEBitmap::ShiftRect(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t DestX,
                          std::int32_t DestY, double FillValue) {
  if (X2 < X1 || Y2 < Y1) return;
  TIEBitmap Temporary(X2 - X1 + 1, Y2 - Y1 + 1, FPixelFormat);
  // If the temporary bitmap gets no storage, nothing is moved or filled, so the image is not lost.
  if (Temporary.IsVoid()) return;
  BlitRectTo(Temporary, X1, Y1, 0, 0, X2 - X1 + 1, Y2 - Y1 + 1);
  // The fill must come between the two copies: done last, it would wipe out moved pixels wherever
  // the places overlap.
  FillBox(X1, Y1, X2, Y2, FillValue);
  Temporary.BlitRectTo(*this, 0, 0, DestX, DestY, X2 - X1 + 1, Y2 - Y1 + 1);
}

// Stops at the first differing byte. A row that cannot be reached makes the answer false, while a
// bitmap without rows gives true.
bool TIEBitmap::AllPixelBytesAre(std::uint8_t Value) {
  // An alignment of 8 bits gives the length without row padding, whose content must not affect the
  // answer: 16 pixels of 1 bit are 2 bytes, however long the stored row is.
  const std::int64_t Bytes = CalcRowLength(FWidth, FBitCount, 8);
  TIERowAccessScope Access(*this, ieraRead);
  for (std::int32_t Row = 0; Row < FHeight; ++Row) {
    const std::uint8_t* P = GetRow(Row);
    if (P == nullptr) return false;
    for (std::int64_t I = 0; I < Bytes; ++I) {
      if (P[I] != Value) return false;
    }
  }
  return true;
}

void TIEBitmap::UpdateSolid() { Solid = AllPixelBytesAre(255); }

bool TIEBitmap::IsAllZero() { return AllPixelBytesAre(0); }

bool TIEBitmap::HasEqualChannels() {
  // For palette bitmaps the palette decides, not the pixels, so one coloured entry gives false
  // even if no pixel uses it.
  if (FPixelFormat == ie8p) {
    for (std::int32_t I = 0; I < FPaletteLength; ++I) {
      const TIEColorBGR& C = FPalette[static_cast<std::size_t>(I)];
      if (C.b != C.g || C.g != C.r) return false;
    }
    return true;
  }
  // Formats other than these three return true with no pixel read.
  if (FPixelFormat != ie24RGB && FPixelFormat != ieRGB32 && FPixelFormat != ieRGB48) return true;
  TIERowAccessScope Access(*this, ieraRead);
  for (std::int32_t Row = 0; Row < FHeight; ++Row) {
    const std::uint8_t* P = GetRow(Row);
    if (P == nullptr) return false;
    for (std::int32_t X = 0; X < FWidth; ++X) {
      if (FPixelFormat == ieRGB48) {
        std::uint16_t W[3];
        std::memcpy(W, P + 6 * static_cast<std::ptrdiff_t>(X), 6);
        if (W[0] != W[1] || W[1] != W[2]) return false;
      } else {
        // Only the first three bytes are compared, so the fourth byte of ieRGB32 has no influence.
        const std::uint8_t* Q = P + static_cast<std::ptrdiff_t>(X) * (FPixelFormat == ie24RGB ? 3 : 4);
        if (Q[0] != Q[1] || Q[1] != Q[2]) return false;
      }
    }
  }
  return true;
}

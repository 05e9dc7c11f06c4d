// TIEMask: the plane's life, single pixels, spans, the bounding box, the
// solid flag and moving the content.
#include "iemask.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "ielimits.h"
#include "iepixelhelpers.h"
#include "ieprocessingkernels.h"

namespace {

// The bits of the last used byte of a 1-bit row of Width pixels that hold pixels.
std::uint8_t TailMask(std::int32_t Width) {
  const std::int32_t Rest = Width & 7;
  // The leftmost pixel is the highest bit. For a width of 10, Rest is 2 and 0xFF00 >> 2 is 0x3FC0,
  // whose low byte 0xC0 keeps the two top bits.
  return Rest == 0 ? std::uint8_t{0xFF} : static_cast<std::uint8_t>(0xFF00u >> Rest);
}

// The used byte Index of a 1-bit row of Width pixels, with the bits beyond the row cleared.
std::uint8_t UsedBits(const std::uint8_t* Row, std::int32_t Index, std::int32_t Width) {
  const std::int32_t LastIndex = (Width - 1) >> 3;
  return Index == LastIndex ? static_cast<std::uint8_t>(Row[Index] & TailMask(Width)) : Row[Index];
}

// First and last set pixel of a 1-bit row; false when there is none.
bool SetBitRange(const std::uint8_t* Row, std::int32_t Width, std::int32_t& First, std::int32_t& Last) {
  const std::int32_t Bytes = (Width + 7) >> 3;
  std::int32_t Low = 0;
  while (Low < Bytes && UsedBits(Row, Low, Width) == 0) ++Low;
  // Past this point a set bit exists, so the search from the right needs no bound of its own.
  if (Low == Bytes) return false;
  std::int32_t High = Bytes - 1;
  while (UsedBits(Row, High, Width) == 0) --High;
  // Leading zeros count pixels from the left and trailing zeros from the right: 0x10 as the only
  // set byte, at index 1, gives 8 + 3 = 11 here and 8 + 7 - 4 = 11 for Last.
  First = Low * 8 + std::countl_zero(UsedBits(Row, Low, Width));
  Last = High * 8 + 7 - std::countr_zero(UsedBits(Row, High, Width));
  return true;
}

// The 8-bit counterpart of SetBitRange: first and last non-zero byte of a row, false when there is
// none.
bool NonZeroByteRange(const std::uint8_t* Row, std::int32_t Width, std::int32_t& First, std::int32_t& Last) {
  const std::uint8_t* End = Row + Width;
  const std::uint8_t* Low = std::find_if(Row, End, [](std::uint8_t B) { return B != 0; });
  if (Low == End) return false;
  // The backward search stops just after Low. If it finds nothing, base() is Low + 1 and Last
  // comes out equal to First; otherwise base() is one past the byte found, hence the - 1 below.
  const auto High = std::find_if(std::make_reverse_iterator(End), std::make_reverse_iterator(Low + 1),
                                 [](std::uint8_t B) { return B != 0; });
  First = static_cast<std::int32_t>(Low - Row);
  Last = static_cast<std::int32_t>(High.base() - Row) - 1;
  return true;
}

// Padding bits after the last pixel are ignored, whatever they hold.
bool AllBitsSet(const std::uint8_t* Row, std::int32_t Width) {
  const std::int32_t Bytes = (Width + 7) >> 3;
  for (std::int32_t I = 0; I < Bytes; ++I) {
    const std::uint8_t Used = I == Bytes - 1 ? TailMask(Width) : std::uint8_t{0xFF};
    if ((Row[I] & Used) != Used) return false;
  }
  return true;
}

// Sets or clears pixels First .. Last of a 1-bit row.
void FillBitRun(std::uint8_t* Row, std::int32_t First, std::int32_t Last, bool Set) {
  const std::int32_t FirstByte = First >> 3;
  const std::int32_t LastByte = Last >> 3;
  for (std::int32_t I = FirstByte; I <= LastByte; ++I) {
    std::uint8_t Mask = 0xFF;
    // Pixels 3 to 9 give 0x1F for byte 0 and 0xC0 for byte 1. When the run lies in one byte both
    // masks apply: pixels 2 to 4 give 0x3F & 0xF8 = 0x38.
    if (I == FirstByte) Mask &= static_cast<std::uint8_t>(0xFFu >> (First & 7));
    if (I == LastByte) Mask &= static_cast<std::uint8_t>(0xFF00u >> ((Last & 7) + 1));
    Row[I] = Set ? static_cast<std::uint8_t>(Row[I] | Mask) : static_cast<std::uint8_t>(Row[I] & ~Mask);
  }
}

// A low bound of the box raised so that it stays inside the plane after a
// move by Offset; High bounds are lowered likewise.
std::int32_t CutLowBound(std::int32_t Bound, std::int32_t Offset, std::int32_t Size) {
  // With a Size of 10 and an Offset of -3, a bound of 0 becomes 3, since columns 0 to 2 would
  // leave on the left. The cap at Size limits the result when nothing stays.
  return static_cast<std::int32_t>(std::min<std::int64_t>(std::max<std::int64_t>(Bound, -std::int64_t{Offset}), Size));
}

// With a Size of 10 and an Offset of 3, a bound of 9 becomes 6, which lands on the last column.
// The floor of -1 marks a box with nothing left.
std::int32_t CutHighBound(std::int32_t Bound, std::int32_t Offset, std::int32_t Size) {
  return static_cast<std::int32_t>(
      std::max<std::int64_t>(std::min<std::int64_t>(Bound, Size - 1 - std::int64_t{Offset}), -1));
}

}  // namespace

TIEMask::TIEMask() = default;

TIEMask::~TIEMask() = default;

std::int32_t TIEMask::PlaneRowLength(std::int32_t Width, std::int32_t BitsPerPixel) {
  return IERowLengthOrZero(Width, BitsPerPixel, 32);
}

TIEMask::TPlaneBuffer TIEMask::AllocateZeroedPlane(std::int32_t Width, std::int32_t Height, std::int32_t BitsPerPixel) {
  if ((BitsPerPixel != 1 && BitsPerPixel != 8) || !IEImageSizeAllowed(Width, Height, BitsPerPixel, 32)) {
    return nullptr;
  }
  const std::int64_t Size = std::int64_t{PlaneRowLength(Width, BitsPerPixel)} * Height;
  // Within the limits, yet more than a 32-bit process can address.
  if (static_cast<std::uint64_t>(Size) > static_cast<std::uint64_t>(PTRDIFF_MAX)) return nullptr;
  return TPlaneBuffer(static_cast<std::uint8_t*>(std::calloc(static_cast<std::size_t>(Size), 1)));
}

bool TIEMask::AllocatePlane(std::int32_t Width, std::int32_t Height, std::int32_t BitsPerPixel) {
  // The old plane goes before the new one is requested, so the two never coexist, and a failure
  // leaves the mask without a plane and with all sizes 0.
  FreePlane();
  FBits = AllocateZeroedPlane(Width, Height, BitsPerPixel);
  if (!FBits) return false;
  FWidth = Width;
  FHeight = Height;
  FBitsPerPixel = BitsPerPixel;
  FRowLength = PlaneRowLength(Width, BitsPerPixel);
  return true;
}

bool TIEMask::ResizePlane(std::int32_t NewWidth, std::int32_t NewHeight) {
  if (!FBits) return false;
  // Here the old plane lives until the new one exists, so a failure leaves the mask unchanged.
  TPlaneBuffer NewBits = AllocateZeroedPlane(NewWidth, NewHeight, FBitsPerPixel);
  if (!NewBits) return false;
  const std::int32_t NewRowLength = PlaneRowLength(NewWidth, FBitsPerPixel);
  // Only the pixels both planes hold: the row padding, which FillPlane fills,
  // must not become pixels of a wider plane.
  const std::int32_t KeptWidth = std::min(FWidth, NewWidth);
  const std::int32_t KeptBytes = IERowLengthOrZero(KeptWidth, FBitsPerPixel, 8);
  for (std::int32_t Y = 0; Y < std::min(FHeight, NewHeight); ++Y) {
    // Rows count from the top but are stored bottom-up, so each row is placed by the new height.
    // The content stays anchored at the top left, and added rows and columns are clear.
    std::uint8_t* Target = NewBits.get() + std::ptrdiff_t{NewRowLength} * (NewHeight - 1 - Y);
    std::memcpy(Target, RowPointer(Y), static_cast<std::size_t>(KeptBytes));
    // For a kept width of 10, KeptBytes is 2 and the second byte keeps only its two top bits.
    if (FBitsPerPixel == 1) Target[KeptBytes - 1] &= TailMask(KeptWidth);
  }
  FBits = std::move(NewBits);
  FWidth = NewWidth;
  FHeight = NewHeight;
  FRowLength = NewRowLength;
  // Dropped even when the plane only shrinks; UpdateSolid can establish it again.
  FSolid = false;
  if (!IsBlank()) {
    // A box beyond the new edge collapses onto the last column or row and does not turn blank:
    // columns 6 to 9 become 4 to 4 at a width of 5. UpdateBoundingBox finds the exact box.
    FX1 = std::min(FX1, NewWidth - 1);
    FX2 = std::min(FX2, NewWidth - 1);
    FY1 = std::min(FY1, NewHeight - 1);
    FY2 = std::min(FY2, NewHeight - 1);
  }
  return true;
}

void TIEMask::FreePlane() {
  FBits.reset();
  FScaled.reset();
  FScaledWidth = 0;
  FScaledHeight = 0;
  FWidth = 0;
  FHeight = 0;
  FBitsPerPixel = 0;
  FRowLength = 0;
  // A box or a solid plane without a plane would let callers read pixels that do not exist.
  FX1 = FY1 = EmptyBox;
  FX2 = FY2 = 0;
  FSolid = false;
}

std::uint8_t* TIEMask::RowPointer(std::int32_t Y) {
  return const_cast<std::uint8_t*>(static_cast<const TIEMask*>(this)->RowPointer(Y));
}

const std::uint8_t* TIEMask::RowPointer(std::int32_t Y) const {
  // Callers that may pass a row outside the plane must expect null.
  if (Y < 0 || Y >= FHeight) return nullptr;
  return FBits.get() + std::ptrdiff_t{FRowLength} * (FHeight - 1 - Y);
}

void TIEMask::SetBoundingBox(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
  // EmptyBox in X1 alone clears the box, whatever the other three values are; so does a missing
  // plane.
  if (X1 == EmptyBox || !FBits) {
    FX1 = FY1 = EmptyBox;
    FX2 = FY2 = 0;
    return;
  }
  FX1 = X1;
  FY1 = Y1;
  FX2 = X2;
  FY2 = Y2;
  ClampBoxToPlane();
}

void TIEMask::ClampBoxToPlane() {
  if (IsBlank()) return;
  FX1 = ClampInt(FX1, 0, FWidth - 1);
  FX2 = ClampInt(FX2, 0, FWidth - 1);
  FY1 = ClampInt(FY1, 0, FHeight - 1);
  FY2 = ClampInt(FY2, 0, FHeight - 1);
}

void TIEMask::UpdateBoundingBox() {
  // The blank box doubles as the starting point for the minima and maxima below, and it remains
  // when no row has content.
  FX1 = FY1 = EmptyBox;
  FX2 = FY2 = 0;
  for (std::int32_t Y = 0; Y < FHeight; ++Y) {
    std::int32_t First = 0;
    std::int32_t Last = 0;
    const std::uint8_t* Row = RowPointer(Y);
    const bool Found =
        FBitsPerPixel == 1 ? SetBitRange(Row, FWidth, First, Last) : NonZeroByteRange(Row, FWidth, First, Last);
    if (!Found) continue;
    FX1 = std::min(FX1, First);
    FX2 = std::max(FX2, Last);
    FY1 = std::min(FY1, Y);
    // Rows are visited from top to bottom, so the latest one with content is the bottom edge.
    FY2 = Y;
  }
}

void TIEMask::UpdateSolid() {
  // Assumed solid while there is a plane; the loop ends at the first row that disproves it.
  FSolid = FBits != nullptr;
  for (std::int32_t Y = 0; Y < FHeight && FSolid; ++Y) {
    const std::uint8_t* Row = RowPointer(Y);
    FSolid = FBitsPerPixel == 1 ? AllBitsSet(Row, FWidth)
                                : std::all_of(Row, Row + FWidth, [](std::uint8_t B) { return B == 255; });
  }
}

void TIEMask::WriteValue(std::int32_t X, std::int32_t Y, std::uint8_t Value) {
  if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return;
  // Only non-zero values extend the box. Writing 0 does not shrink it, so after erasing it may be
  // larger than the content until UpdateBoundingBox runs.
  if (Value != 0) {
    FX1 = std::min(FX1, X);
    FY1 = std::min(FY1, Y);
    FX2 = std::max(FX2, X);
    FY2 = std::max(FY2, Y);
  }
  NoteWritten(Value);
  std::uint8_t* Row = RowPointer(Y);
  if (FBitsPerPixel == 1) {
    SetRowBit(Row, X, Value != 0);
  } else {
    Row[X] = Value;
  }
}

std::uint8_t TIEMask::ReadValue(std::int32_t X, std::int32_t Y) const {
  if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return 0;
  const std::uint8_t* Row = RowPointer(Y);
  // A set pixel of a 1-bit plane reads as 1, not 255, so callers must not compare the two depths
  // directly.
  if (FBitsPerPixel == 1) return GetRowBit(Row, X) != 0 ? 1 : 0;
  return Row[X];
}

void TIEMask::FillPlane(std::uint8_t Value) {
  if (!FBits) return;
  // In a 1-bit plane each byte covers eight pixels, so only 0 and 255 give a uniform fill. The
  // padding is filled too, and the box is left as it was.
  std::memset(FBits.get(), Value, static_cast<std::size_t>(std::ptrdiff_t{FRowLength} * FHeight));
  // A byte of 255 sets every bit of a 1-bit plane as well.
  FSolid = Value == 255;
}

void TIEMask::ClearPlane() {
  FillPlane(0);
  FX1 = FY1 = EmptyBox;
  FX2 = FY2 = 0;
}

std::int32_t TIEMask::FillSpan(std::uint8_t Value, std::int32_t XStart, std::int32_t XEnd, std::int32_t Y) {
  if (!FBits) return 0;
  // Columns outside the plane are cut off, whereas a Y outside it is moved to the nearest row. The
  // answer is the number of pixels filled.
  XStart = std::max(XStart, 0);
  XEnd = std::min(XEnd, FWidth - 1);
  if (XEnd < XStart) return 0;
  NoteWritten(Value);
  std::uint8_t* Row = RowPointer(ClampInt(Y, 0, FHeight - 1));
  if (FBitsPerPixel == 1) {
    FillBitRun(Row, XStart, XEnd, Value != 0);
  } else {
    std::memset(Row + XStart, Value, static_cast<std::size_t>(XEnd - XStart + 1));
  }
  return XEnd - XStart + 1;
}

void TIEMask::ShiftContent(std::int32_t& DX, std::int32_t& DY, bool Clip) {
  if (!FBits) return;
  if (IsBlank()) {
    // The box may be blank although the plane has content, so the pixels are searched before the
    // move is given up.
    UpdateBoundingBox();
    if (IsBlank()) return;
  }
  if (Clip) {
    // In 64 bits, so that offsets near the 32-bit limits cannot wrap; a box
    // cut away entirely comes out inverted within -1 .. the plane's size.
    FX1 = CutLowBound(FX1, DX, FWidth);
    FY1 = CutLowBound(FY1, DY, FHeight);
    FX2 = CutHighBound(FX2, DX, FWidth);
    FY2 = CutHighBound(FY2, DY, FHeight);
  } else {
    // Without Clip the offsets are shortened so that the whole box stays inside, and the caller
    // gets the shortened values back: FX1 = 2 turns a DX of -5 into -2, and FX2 = 7 in a width of
    // 10 turns a DX of 5 into 2.
    if (std::int64_t{FX1} + DX < 0) DX = -FX1;
    if (std::int64_t{FX2} + DX >= FWidth) DX = FWidth - 1 - FX2;
    if (std::int64_t{FY1} + DY < 0) DY = -FY1;
    if (std::int64_t{FY2} + DY >= FHeight) DY = FHeight - 1 - FY2;
  }
  if (DX == 0 && DY == 0) return;
  if (FX2 < FX1 || FY2 < FY1) {
    // Nothing of the content stays inside the plane.
    ClearPlane();
    return;
  }
  if (FBitsPerPixel == 1) {
    ShiftBits(DX, DY);
  } else {
    ShiftBytes(DX, DY);
  }
  // The box follows only now, because ShiftBits and ShiftBytes read the source position from it.
  FX1 += DX;
  FY1 += DY;
  FX2 += DX;
  FY2 += DY;
  ClampBoxToPlane();
  // The vacated pixels are clear now.
  FSolid = false;
}

// The box, already cut so that its target lies inside the plane, moves by DX, DY.
void TIEMask::ShiftBits(std::int32_t DX, std::int32_t DY) {
  const std::int32_t BoxWidth = FX2 - FX1 + 1;
  const std::int32_t BoxHeight = FY2 - FY1 + 1;
  const std::int32_t BufferRowLength = (BoxWidth + 7) / 8;
  const auto CopyBits = ProcessingKernels().CopyBits;
  // Source and target may overlap, so the box goes through a buffer of its own, packed to whole
  // bytes with its first pixel at bit 0 of each row.
  std::vector<std::uint8_t> Buffer(static_cast<std::size_t>(BufferRowLength) * static_cast<std::size_t>(BoxHeight));
  for (std::int32_t R = 0; R < BoxHeight; ++R) {
    // The last argument is the number of bytes from the one that holds FX1 to the end of the
    // source row.
    CopyBits(Buffer.data() + std::ptrdiff_t{BufferRowLength} * R, RowPointer(FY1 + R), 0, FX1, BoxWidth,
             FRowLength - FX1 / 8);
  }
  // Clears the whole plane, not just the old box, so any content outside the box is lost. The box
  // must enclose everything that is to survive the move.
  std::memset(FBits.get(), 0, static_cast<std::size_t>(std::ptrdiff_t{FRowLength} * FHeight));
  for (std::int32_t R = 0; R < BoxHeight; ++R) {
    CopyBits(RowPointer(FY1 + DY + R), Buffer.data() + std::ptrdiff_t{BufferRowLength} * R, FX1 + DX, 0, BoxWidth,
             BufferRowLength);
  }
}

void TIEMask::ShiftBytes(std::int32_t DX, std::int32_t DY) {
  const std::int32_t BoxWidth = FX2 - FX1 + 1;
  const std::int32_t BoxHeight = FY2 - FY1 + 1;
  // The same three steps as in ShiftBits, with one byte per pixel: save the box, clear the plane,
  // write the box at its target. The clearing must stay between the two copies, or it would erase
  // the source unsaved or the result.
  std::vector<std::uint8_t> Buffer(static_cast<std::size_t>(BoxWidth) * static_cast<std::size_t>(BoxHeight));
  for (std::int32_t R = 0; R < BoxHeight; ++R) {
    std::memcpy(Buffer.data() + std::ptrdiff_t{BoxWidth} * R, RowPointer(FY1 + R) + FX1,
                static_cast<std::size_t>(BoxWidth));
  }
  std::memset(FBits.get(), 0, static_cast<std::size_t>(std::ptrdiff_t{FRowLength} * FHeight));
  for (std::int32_t R = 0; R < BoxHeight; ++R) {
    std::memcpy(RowPointer(FY1 + DY + R) + FX1 + DX, Buffer.data() + std::ptrdiff_t{BoxWidth} * R,
                static_cast<std::size_t>(BoxWidth));
  }
}

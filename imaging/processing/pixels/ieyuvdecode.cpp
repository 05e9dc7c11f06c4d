/*
 * Turns one raw YUV frame into the 24-bit pixels of a bitmap. The layout code is looked up in a
 * table of packed and a table of planar layouts; CLJR stands apart because its samples are bit
 * fields. DecodeYUVFrame is the gate: it checks size and pixel format, opens row access and picks
 * the row order, and the loops behind it read the frame without bounds checks. They differ in
 * where they find the samples and share YUVToBGR for the colours.
 */
#include "ieyuvdecode.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "iebitmap.h"
#include "iebytereader.h"

namespace {

// A packed layout: each group of GroupBytes bytes gives GroupPixels pixels;
// pixel i of the group takes its samples from the bytes Y[i], U[i] and V[i].
struct TPackedLayout {
  std::uint32_t Code;
  std::int32_t GroupPixels;
  std::int32_t GroupBytes;
  // Eight entries fit the largest group, Y41P's 8 pixels. Shorter lists are filled up with zeros,
  // which go unread because the pixel index stays below GroupPixels.
  std::array<std::uint8_t, 8> Y;
  std::array<std::uint8_t, 8> U;
  std::array<std::uint8_t, 8> V;
};

// In Y41P, pixel 5 takes Y from byte 9, U from byte 4 and V from byte 6. Codes match exactly, so
// the lower case of cyuv counts.
constexpr TPackedLayout PackedLayouts[] = {
    {IEFourCC("IYU1"), 4, 6, {1, 2, 4, 5}, {0, 0, 0, 0}, {3, 3, 3, 3}},
    {IEFourCC("IYU2"), 1, 3, {1}, {0}, {2}},
    {IEFourCC("UYVY"), 2, 4, {1, 3}, {0, 0}, {2, 2}},
    {IEFourCC("UYNV"), 2, 4, {1, 3}, {0, 0}, {2, 2}},
    {IEFourCC("cyuv"), 2, 4, {1, 3}, {0, 0}, {2, 2}},
    {IEFourCC("YUY2"), 2, 4, {0, 2}, {1, 1}, {3, 3}},
    {IEFourCC("YUNV"), 2, 4, {0, 2}, {1, 1}, {3, 3}},
    {IEFourCC("YVYU"), 2, 4, {0, 2}, {3, 3}, {1, 1}},
    {IEFourCC("Y41P"), 8, 12, {1, 3, 5, 7, 8, 9, 10, 11}, {0, 0, 0, 0, 4, 4, 4, 4}, {2, 2, 2, 2, 6, 6, 6, 6}},
    {IEFourCC("Y211"), 4, 4, {0, 0, 2, 2}, {1, 1, 1, 1}, {3, 3, 3, 3}},
};

// A planar layout: the Y plane, then two chroma planes subsampled by Subsampling both ways.
struct TPlanarLayout {
  std::uint32_t Code;
  std::int32_t Subsampling;
  bool VPlaneFirst;
};

constexpr TPlanarLayout PlanarLayouts[] = {
    {IEFourCC("YVU9"), 4, true},
    {IEFourCC("YV12"), 2, true},
    {IEFourCC("I420"), 2, false},
    {IEFourCC("IYUV"), 2, false},
};

constexpr std::uint32_t CLJR = IEFourCC("CLJR");
constexpr std::int32_t CLJRGroupPixels = 4;
constexpr std::int32_t CLJRGroupBytes = 4;

const TPackedLayout* FindPacked(std::uint32_t Code) {
  const auto* const Found = std::find_if(std::begin(PackedLayouts), std::end(PackedLayouts),
                                         [Code](const TPackedLayout& Layout) { return Layout.Code == Code; });
  return Found == std::end(PackedLayouts) ? nullptr : Found;
}

const TPlanarLayout* FindPlanar(std::uint32_t Code) {
  const auto* const Found = std::find_if(std::begin(PlanarLayouts), std::end(PlanarLayouts),
                                         [Code](const TPlanarLayout& Layout) { return Layout.Code == Code; });
  return Found == std::end(PlanarLayouts) ? nullptr : Found;
}

// Rounds up for Value >= 0 and Divisor > 0: 5 by 4 gives 8 / 4 = 2. Working in 64 bits keeps the
// sum from overflowing at large widths.
std::int64_t CeilDiv(std::int64_t Value, std::int64_t Divisor) { return (Value + Divisor - 1) / Divisor; }

std::int64_t PackedRowBytes(std::int32_t Width, std::int32_t GroupPixels, std::int32_t GroupBytes) {
  // A UYVY row of 5 pixels takes 3 groups, so 12 bytes.
  return CeilDiv(Width, GroupPixels) * GroupBytes;
}

// Frame row Row goes to this bitmap row.
std::int32_t TargetRow(std::int32_t Row, std::int32_t Height, bool BottomUp) {
  return BottomUp ? Height - 1 - Row : Row;
}

bool FirstRowAtBottom(std::uint32_t Code, bool FlipRows) {
  // The inequality acts as an exclusive or: FlipRows reverses whichever order the code has by
  // default.
  return (Code == IEFourCC("Y41P") || Code == IEFourCC("cyuv")) != FlipRows;
}

void DecodePacked(const TPackedLayout& Layout, const std::uint8_t* Frame, TIEBitmap& Bitmap, bool BottomUp) {
  const std::int32_t Width = Bitmap.GetWidth();
  const std::int32_t Height = Bitmap.GetHeight();
  const std::int64_t RowBytes = PackedRowBytes(Width, Layout.GroupPixels, Layout.GroupBytes);
  for (std::int32_t Row = 0; Row < Height; ++Row, Frame += RowBytes) {
    // Viewing the row as TIEColorBGR holds just for ie24RGB, which DecodeYUVFrame has checked.
    auto* const Pixels = reinterpret_cast<TIEColorBGR*>(Bitmap.GetRow(TargetRow(Row, Height, BottomUp)));
    const std::uint8_t* Group = Frame;
    for (std::int32_t First = 0; First < Width; First += Layout.GroupPixels, Group += Layout.GroupBytes) {
      // A last partial group gives only the pixels that lie in the row.
      const std::int32_t Count = std::min(Layout.GroupPixels, Width - First);
      for (std::int32_t I = 0; I < Count; ++I)
        YUVToBGR(Group[Layout.Y[I]], Group[Layout.U[I]], Group[Layout.V[I]], Pixels[First + I]);
    }
  }
}

// 5-bit luma and 6-bit chroma fields are widened to 8 bits by repeating their top bits.
void DecodeCLJR(const std::uint8_t* Frame, TIEBitmap& Bitmap, bool BottomUp) {
  const std::int32_t Width = Bitmap.GetWidth();
  const std::int32_t Height = Bitmap.GetHeight();
  const std::int64_t RowBytes = PackedRowBytes(Width, CLJRGroupPixels, CLJRGroupBytes);
  for (std::int32_t Row = 0; Row < Height; ++Row, Frame += RowBytes) {
    auto* const Pixels = reinterpret_cast<TIEColorBGR*>(Bitmap.GetRow(TargetRow(Row, Height, BottomUp)));
    const std::uint8_t* Group = Frame;
    for (std::int32_t First = 0; First < Width; First += CLJRGroupPixels, Group += CLJRGroupBytes) {
      // The 32-bit word is filled exactly: V in bits 0 to 5, U in 6 to 11, then four 5-bit lumas
      // from bits 12, 17, 22 and 27, the leftmost pixel lowest.
      const std::uint32_t Word = GetLE32(Group);
      const std::uint32_t V = Word & 0x3F;
      const std::uint32_t U = (Word >> 6) & 0x3F;
      const std::int32_t Count = std::min(CLJRGroupPixels, Width - First);
      for (std::int32_t I = 0; I < Count; ++I) {
        const std::uint32_t Y = (Word >> (12 + 5 * I)) & 0x1F;
        // Repeating the top bits keeps both ends of the range: luma 31 gives 248 | 7 = 255 and 0
        // stays 0, whereas a plain shift would stop at 248.
        YUVToBGR(static_cast<std::int32_t>(Y << 3 | Y >> 2), static_cast<std::int32_t>(U << 2 | U >> 4),
                 static_cast<std::int32_t>(V << 2 | V >> 4), Pixels[First + I]);
      }
    }
  }
}

void DecodePlanar(const TPlanarLayout& Layout, const std::uint8_t* Frame, TIEBitmap& Bitmap, bool BottomUp) {
  const std::int32_t Width = Bitmap.GetWidth();
  const std::int32_t Height = Bitmap.GetHeight();
  const std::int64_t ChromaWidth = CeilDiv(Width, Layout.Subsampling);
  // For a 5 x 3 I420 frame each chroma plane is 3 x 2 = 6 bytes, so the planes start at 0, 15 and
  // 21, and the frame takes 27 bytes.
  const std::int64_t ChromaPlane = ChromaWidth * CeilDiv(Height, Layout.Subsampling);
  const std::uint8_t* const FirstChroma = Frame + static_cast<std::int64_t>(Width) * Height;
  const std::uint8_t* const VPlane = Layout.VPlaneFirst ? FirstChroma : FirstChroma + ChromaPlane;
  const std::uint8_t* const UPlane = Layout.VPlaneFirst ? FirstChroma + ChromaPlane : FirstChroma;
  for (std::int32_t Row = 0; Row < Height; ++Row) {
    auto* const Pixels = reinterpret_cast<TIEColorBGR*>(Bitmap.GetRow(TargetRow(Row, Height, BottomUp)));
    const std::uint8_t* const Luma = Frame + static_cast<std::int64_t>(Row) * Width;
    // Dividing before multiplying lets Subsampling luma rows share one chroma row. In the 5 x 3
    // example, row 2 and X 4 give 3 + 2 = 5, the last byte of the plane.
    const std::int64_t ChromaRow = (Row / Layout.Subsampling) * ChromaWidth;
    for (std::int32_t X = 0; X < Width; ++X) {
      const std::int64_t Chroma = ChromaRow + X / Layout.Subsampling;
      YUVToBGR(Luma[X], UPlane[Chroma], VPlane[Chroma], Pixels[X]);
    }
  }
}

}  // namespace

bool IsYUVLayout(std::uint32_t Compression) {
  return Compression == CLJR || FindPacked(Compression) != nullptr || FindPlanar(Compression) != nullptr;
}

std::int64_t YUVFrameSize(std::uint32_t Compression, std::int32_t Width, std::int32_t Height) {
  if (Width < 1 || Height < 1) return 0;
  if (Compression == CLJR) return PackedRowBytes(Width, CLJRGroupPixels, CLJRGroupBytes) * Height;
  if (const TPackedLayout* Packed = FindPacked(Compression))
    return PackedRowBytes(Width, Packed->GroupPixels, Packed->GroupBytes) * Height;
  if (const TPlanarLayout* Planar = FindPlanar(Compression))
    return static_cast<std::int64_t>(Width) * Height +
           2 * CeilDiv(Width, Planar->Subsampling) * CeilDiv(Height, Planar->Subsampling);
  return 0;
}

void DecodeYUVFrame(std::uint32_t Compression, std::span<const std::uint8_t> Frame, TIEBitmap& Bitmap, bool FlipRows) {
  const std::int64_t Needed = YUVFrameSize(Compression, Bitmap.GetWidth(), Bitmap.GetHeight());
  // Needed is 0 for an unknown code or an empty bitmap, and not negative, so the cast keeps its
  // value. A longer frame is accepted and its tail ignored.
  if (Needed == 0 || static_cast<std::uint64_t>(Needed) > Frame.size() || Bitmap.GetPixelFormat() != ie24RGB) return;
  const TIERowAccessScope Access(Bitmap, ieraWrite);
  const bool BottomUp = FirstRowAtBottom(Compression, FlipRows);
  if (Compression == CLJR) {
    DecodeCLJR(Frame.data(), Bitmap, BottomUp);
  } else if (const TPackedLayout* Packed = FindPacked(Compression)) {
    DecodePacked(*Packed, Frame.data(), Bitmap, BottomUp);
  } else if (const TPlanarLayout* Planar = FindPlanar(Compression)) {
    DecodePlanar(*Planar, Frame.data(), Bitmap, BottomUp);
  }
}

void YUVToBGR(std::int32_t Y, std::int32_t U, std::int32_t V, TIEColorBGR& Pixel) {
  // Video luma runs from 16 for black to 235 for white: 235 gives 1.164 * 219 = 254.9, rounded to
  // 255. Chroma 128 is neutral and adds nothing.
  const long double Luma = 1.164L * (Y - 16);
  // Sums can leave 0 .. 255, as Y 16 with U 128 and V 255 gives about -103 for green, so the
  // rounded value stays a signed integer until ClampByte.
  const auto Channel = [](long double Value) { return ClampByte(static_cast<std::int32_t>(std::nearbyint(Value))); };
  Pixel.b = Channel(Luma + 2.018L * (U - 128));
  Pixel.g = Channel(Luma - 0.813L * (V - 128) - 0.391L * (U - 128));
  Pixel.r = Channel(Luma + 1.596L * (V - 128));
}

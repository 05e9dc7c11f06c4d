// TIEMask: painting a selection over a view: marching ants, the inverted
// overlay and the shading of the unselected area.
#include <windows.h>

#include <algorithm>
#include <cmath>

#include "graphics.h"
#include "ielimits.h"
#include "iemask.h"
#include "iepixelhelpers.h"

namespace {

// A view of the scaled plane: DstWidth × DstHeight pixels, rows bottom-up,
// with the fixed-point steps from destination to source pixels.
class TScaledView {
 public:
  TScaledView(const std::uint8_t* Plane, std::int32_t Width, std::int32_t Height, std::int32_t BitsPerPixel,
              std::int32_t SrcWidth, std::int32_t SrcHeight)
      : StepX(TIEMask::ScaleStep(SrcWidth, Width)),
        StepY(TIEMask::ScaleStep(SrcHeight, Height)),
        FPlane(Plane),
        FHeight(Height),
        FBitsPerPixel(BitsPerPixel),
        FRowLength(IERowLengthOrZero(Width, BitsPerPixel, 32)) {}

  const std::int64_t StepX;
  const std::int64_t StepY;

  const std::uint8_t* Row(std::int64_t R) const { return FPlane + std::ptrdiff_t{FRowLength} * (FHeight - 1 - R); }
  bool Selected(std::int64_t C, std::int64_t R) const {
    const auto Column = static_cast<std::int32_t>(C);
    return FBitsPerPixel == 1 ? GetRowBit(Row(R), Column) != 0 : Row(R)[Column] != 0;
  }
  // Pixels C - 1 .. C + 1 of row R are all selected; C - 1 and C + 1 lie in the plane.
  bool ThreeSelected(std::int64_t C, std::int64_t R) const {
    const std::uint8_t* Line = Row(R);
    const auto Left = static_cast<std::int32_t>(C - 1);
    if (FBitsPerPixel == 8) return Line[Left] != 0 && Line[Left + 1] != 0 && Line[Left + 2] != 0;
    // The three bits as one big-endian 16-bit window over the one or two bytes that hold them.
    const auto Window = static_cast<std::uint32_t>((Line[Left >> 3] << 8) | Line[(Left + 2) >> 3]);
    const std::uint32_t Mask = 0xE000u >> (Left & 7);
    return (Window & Mask) == Mask;
  }

 private:
  const std::uint8_t* FPlane;
  std::int32_t FHeight;
  std::int32_t FBitsPerPixel;
  std::int32_t FRowLength;
};

// Destination indexes First .. Last of one axis.
struct TIndexRange {
  std::int64_t First;
  std::int64_t Last;
};

// The range of destination indexes visited for the box Low .. High of a source axis.
TIndexRange VisitedRange(std::int32_t Low, std::int32_t High, std::int32_t Src, std::int64_t Step,
                         std::int32_t DstSize) {
  return {std::max<std::int64_t>((std::int64_t{Low} - Src) * 16384 / Step, 0),
          std::min<std::int64_t>((std::int64_t{High} - Src + 1) * 16384 / Step + 1, DstSize - 1)};
}

// The destination indexes whose source Src + (Step × I) shr 14 lies inside
// a plane axis of Size pixels, limited to the scaled plane and to Room pixels
// of the target.
TIndexRange InsideRange(std::int32_t Src, std::int32_t Size, std::int64_t Step, std::int32_t DstSize,
                        std::int64_t Room) {
  const std::int64_t Remaining = (std::int64_t{Size} - Src) * 16384;
  return {Src >= 0 ? 0 : (-std::int64_t{Src} * 16384 + Step - 1) / Step,
          std::min<std::int64_t>({Remaining > 0 ? (Remaining - 1) / Step : -1, DstSize - 1, Room - 1})};
}

// A hidden leading part of a destination axis: the source start moves by the
// hidden share, rounded, and the destination starts at 0.
void ClipNegativeStart(std::int32_t& Dst, std::int32_t& Src, std::int32_t SrcSize, std::int32_t DstSize) {
  if (Dst >= 0) return;
  const long double Hidden = std::nearbyint(static_cast<long double>(-std::int64_t{Dst}) * SrcSize / DstSize);
  Src = static_cast<std::int32_t>(std::clamp<long double>(Src + Hidden, INT32_MIN, INT32_MAX));
  Dst = 0;
}

}  // namespace

void TIEMask::PaintMarchingAnts(TCanvas& Canvas, std::int32_t XDst, std::int32_t YDst, std::int32_t DstWidth,
                                std::int32_t DstHeight, std::int32_t XSrc, std::int32_t YSrc, std::int32_t SrcWidth,
                                std::int32_t SrcHeight, std::int32_t Phase, TColor Color1, TColor Color2) {
  if (DstWidth < 1 || DstHeight < 1 || SrcWidth < 1 || SrcHeight < 1 || IsBlank()) return;
  const TIEColorBGR Colors[2] = {TColorToColorBGR(Color1), TColorToColorBGR(Color2)};
  const std::uint8_t* Scaled = ScaledPlane(DstWidth, DstHeight, XSrc, YSrc, SrcWidth, SrcHeight);
  if (Scaled == nullptr) return;
  const TScaledView Plane(Scaled, DstWidth, DstHeight, FBitsPerPixel, SrcWidth, SrcHeight);
  const auto [FirstRow, LastRow] = VisitedRange(FY1, FY2, YSrc, Plane.StepY, DstHeight);
  const auto [FirstColumn, LastColumn] = VisitedRange(FX1, FX2, XSrc, Plane.StepX, DstWidth);
  Canvas.Pen().SetStyle(psSolid);
  Canvas.Pen().SetMode(pmCopy);

  TBitmap Dot;
  Dot.SetPixelFormat(pf24bit);
  Dot.SetSize(1, 1);
  for (std::int64_t R = FirstRow; R <= LastRow; ++R) {
    for (std::int64_t C = FirstColumn; C <= LastColumn; ++C) {
      if (!Plane.Selected(C, R)) continue;
      bool Edge;
      if (C == 0) {
        Edge = XSrc <= FX1;
      } else if (C == LastColumn) {
        Edge = XSrc + ((C * Plane.StepX) >> 14) >= FX2 || SrcWidth == FWidth;
      } else if (R == 0) {
        Edge = YSrc <= FY1;
      } else if (R == LastRow) {
        Edge = YSrc + ((R * Plane.StepY) >> 14) >= FY2 || SrcHeight == FHeight;
      } else {
        Edge = !(Plane.ThreeSelected(C, R - 1) && Plane.ThreeSelected(C, R) && Plane.ThreeSelected(C, R + 1));
      }
      if (!Edge) continue;
      const std::int64_t X = XDst + C;
      const std::int64_t Y = YDst + R;
      const TIEColorBGR Color = Colors[((X + Y + Phase) & 7) < 4 ? 1 : 0];
      // ScanLine flushes the drawing of the previous dot before its pixel is overwritten.
      auto* Pixel = static_cast<std::uint8_t*>(Dot.ScanLine(0));
      Pixel[0] = Color.b;
      Pixel[1] = Color.g;
      Pixel[2] = Color.r;
      Canvas.Draw(static_cast<std::int32_t>(X), static_cast<std::int32_t>(Y), Dot);
    }
  }
}

void TIEMask::ShadeUnselected(TBitmap& Bitmap, std::int32_t XDst, std::int32_t YDst, std::int32_t DstWidth,
                              std::int32_t DstHeight, std::int32_t XSrc, std::int32_t YSrc, std::int32_t SrcWidth,
                              std::int32_t SrcHeight) {
  if (DstWidth < 1 || DstHeight < 1 || SrcWidth < 1 || SrcHeight < 1 || IsBlank() || Bitmap.PixelFormat() != pf24bit) {
    return;
  }
  ClipNegativeStart(YDst, YSrc, SrcHeight, DstHeight);
  ClipNegativeStart(XDst, XSrc, SrcWidth, DstWidth);
  const std::uint8_t* Scaled = ScaledPlane(DstWidth, DstHeight, XSrc, YSrc, SrcWidth, SrcHeight);
  if (Scaled == nullptr) return;
  const TScaledView Plane(Scaled, DstWidth, DstHeight, FBitsPerPixel, SrcWidth, SrcHeight);
  // Rows and columns stop at the bitmap's edges, wherever the destination starts.
  const auto [FirstRow, LastRow] =
      InsideRange(YSrc, FHeight, Plane.StepY, DstHeight, std::int64_t{Bitmap.Height()} - YDst);
  const auto [FirstColumn, LastColumn] =
      InsideRange(XSrc, FWidth, Plane.StepX, DstWidth, std::int64_t{Bitmap.Width()} - XDst);
  for (std::int64_t I = FirstRow; I <= LastRow; ++I) {
    auto* Row = static_cast<std::uint8_t*>(Bitmap.ScanLine(static_cast<std::int32_t>(YDst + I)));
    for (std::int64_t J = FirstColumn; J <= LastColumn; ++J) {
      if (((I + J) & 1) != 0 || Plane.Selected(J, I)) continue;
      std::uint8_t* Pixel = Row + (XDst + J) * 3;
      Pixel[0] = Pixel[1] = Pixel[2] = 97;
    }
  }
}

void TIEMask::PaintInverted(TCanvas& Canvas, std::int32_t XDst, std::int32_t YDst, std::int32_t DstWidth,
                            std::int32_t DstHeight, std::int32_t XSrc, std::int32_t YSrc, std::int32_t SrcWidth,
                            std::int32_t SrcHeight) {
  if (FBitsPerPixel != 1 || IsBlank()) return;
  struct {
    BITMAPINFOHEADER Header;
    RGBQUAD Colors[2];
  } Info{};
  Info.Header.biSize = sizeof(BITMAPINFOHEADER);
  Info.Header.biWidth = FWidth;
  Info.Header.biHeight = FHeight;
  Info.Header.biPlanes = 1;
  Info.Header.biBitCount = 1;
  Info.Header.biCompression = BI_RGB;
  Info.Colors[1] = RGBQUAD{255, 255, 255, 0};
  // The plane is stored bottom-up, so the source's lower edge is counted from the bottom.
  StretchDIBits(Canvas.Handle(), XDst, YDst, DstWidth, DstHeight, XSrc, FHeight - SrcHeight - YSrc, SrcWidth, SrcHeight,
                FBits.get(), reinterpret_cast<const BITMAPINFO*>(&Info), DIB_RGB_COLORS, SRCINVERT);
}

/*
 * Each drawing call takes one of two routes, chosen at construction in FUseGdiPlus: on to the
 * framework canvas, or to GDI+ with FGraphics and the handles that FPen and FBrush hold. GDI+
 * keeps no current point, so FPenPos stands in for it and is kept up to date on both routes. GDI+
 * also takes boxes as a corner and a size, which is why the methods turn opposite corners into
 * extents first.
 */
#include <algorithm>
#include <cstdint>

#include "exceptions.h"
#include "iecanvas.h"
#include "ieellipsebox.h"
#include "iegeometry.h"
#include "iepixelhelpers.h"

namespace {

constexpr int FillModeAlternate = 0;
constexpr long double DegreesPerRadian = 57.29577951308232L;

float F(std::int64_t Value) { return static_cast<float>(Value); }

// High - Low + Adjust, without wrapping at the 32-bit limits.
float Extent(std::int32_t Low, std::int32_t High, std::int32_t Adjust) { return F(std::int64_t{High} - Low + Adjust); }

// The sum is formed in 64 bits, so two large coordinates cannot overflow; an odd sum is cut toward
// zero, so -3 and 0 give -1.
std::int32_t Midpoint(std::int32_t A, std::int32_t B) { return static_cast<std::int32_t>((std::int64_t{A} + B) / 2); }

// The path is deleted however the drawing ends.
struct TPathDeleter {
  void operator()(GpPath* Path) const { GdiPlus().GdipDeletePath(Path); }
};

}  // namespace

void TIECanvas::TGraphicsDeleter::operator()(GpGraphics* Graphics) const {
  // Once the library is unloaded its functions can no longer be called, so the handle is then
  // simply dropped.
  if (IsGdiPlusLoaded()) GdiPlus().GdipDeleteGraphics(Graphics);
}

TIECanvas::TIECanvas(TCanvas& Canvas, bool AntiAlias, bool UseGdiPlus)
    : FCanvas(Canvas),
      FPen(std::make_unique<TIEPen>(Canvas.Pen())),
      FBrush(std::make_unique<TIEBrush>(Canvas.Brush())),
      FUseGdiPlus(IsGdiPlusEnabled() && UseGdiPlus) {
  if (FUseGdiPlus) {
    GpGraphics* Graphics = nullptr;
    GdiPlus().GdipCreateFromHDC(Canvas.Handle(), &Graphics);
    // The pen and brush are already built here, and their unique_ptr members release them when
    // this raises.
    if (Graphics == nullptr) throw Exception("Cannot create TIECanvas. GdipCreateFromHDC failed.");
    FGraphics.reset(Graphics);
  }
  // Must follow the creation of FGraphics, which the call uses. 5 asks for anti-aliasing, 2 for
  // high speed.
  SetSmoothingMode(AntiAlias ? 5 : 2);
}

TIECanvas::~TIECanvas() = default;

void TIECanvas::SetSmoothingMode(std::uint8_t Mode) {
  // GDI+ counts its modes from 0 for the default, so 5 here becomes its 4, anti-alias.
  if (FUseGdiPlus) GdiPlus().GdipSetSmoothingMode(FGraphics.get(), Mode - 1);
}

void TIECanvas::SetPenPos(TPoint Value) {
  FPenPos = Value;
  if (!FUseGdiPlus) FCanvas.SetPenPos(Value);
}

void TIECanvas::MoveTo(std::int32_t X, std::int32_t Y) {
  FPenPos = TPoint{X, Y};
  if (!FUseGdiPlus) FCanvas.MoveTo(X, Y);
}

void TIECanvas::LineTo(std::int32_t X, std::int32_t Y) {
  if (FUseGdiPlus) {
    GdiPlus().GdipDrawLine(FGraphics.get(), FPen->GdiPlusPen(), F(FPenPos.X), F(FPenPos.Y), F(X), F(Y));
  } else {
    FCanvas.LineTo(X, Y);
  }
  // Updated only after drawing, since the GDI+ line above still needs the old point as its start.
  FPenPos = TPoint{X, Y};
}

void TIECanvas::DrawLine(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
  if (FUseGdiPlus) {
    GdiPlus().GdipDrawLine(FGraphics.get(), FPen->GdiPlusPen(), F(X1), F(Y1), F(X2), F(Y2));
    return;
  }
  // A polygon of two corners is the segment with both its ends, and it leaves
  // the framework's pen position alone.
  const TPoint Ends[] = {{X1, Y1}, {X2, Y2}};
  FCanvas.Polygon(Ends);
}

void TIECanvas::FillRect(const TRect& Rect) {
  if (!FUseGdiPlus) {
    FCanvas.FillRect(Rect);
    return;
  }
  TRect Box = Rect;
  // GDI+ draws nothing for a negative width or height, so the corners are put in order on a copy
  // first.
  OrderCorners(Box.Left, Box.Top, Box.Right, Box.Bottom);
  GdiPlus().GdipFillRectangle(FGraphics.get(), FBrush->GdiPlusBrush(), F(Box.Left), F(Box.Top),
                              Extent(Box.Left, Box.Right, -1), Extent(Box.Top, Box.Bottom, -1));
}

void TIECanvas::RectangleRect(const TRect& Rect) {
  if (!FUseGdiPlus) {
    FCanvas.Rectangle(Rect);
    return;
  }
  TRect Box = Rect;
  OrderCorners(Box.Left, Box.Top, Box.Right, Box.Bottom);
  FillRect(Box);
  // The framework leaves out the right and bottom edges, while a GDI+ outline includes its far
  // side. With Left 10 and Right 20 the width is 9, so a one-pixel outline runs from column 10 to
  // column 19 on both routes.
  GdiPlus().GdipDrawRectangle(FGraphics.get(), FPen->GdiPlusPen(), F(Box.Left), F(Box.Top),
                              Extent(Box.Left, Box.Right, -1), Extent(Box.Top, Box.Bottom, -1));
}

void TIECanvas::EllipseRect(const TRect& Rect) {
  if (!FUseGdiPlus) {
    FCanvas.Ellipse(Rect);
    return;
  }
  // Fill and outline share the adjusted box, so they stay aligned when a wide pen has enlarged it.
  const TRect Box = EllipseBoxForPen(Rect, FPen->Width());
  const float Width = Extent(Box.Left, Box.Right, -1);
  const float Height = Extent(Box.Top, Box.Bottom, -1);
  GdiPlus().GdipFillEllipse(FGraphics.get(), FBrush->GdiPlusBrush(), F(Box.Left), F(Box.Top), Width, Height);
  GdiPlus().GdipDrawEllipse(FGraphics.get(), FPen->GdiPlusPen(), F(Box.Left), F(Box.Top), Width, Height);
}

void TIECanvas::Polygon(std::span<const TPoint> Points) {
  if (!FUseGdiPlus) {
    FCanvas.Polygon(Points);
    return;
  }
  const int Count = static_cast<int>(Points.size());
  GdiPlus().GdipDrawPolygonI(FGraphics.get(), FPen->GdiPlusPen(), Points.data(), Count);
  // In alternate mode, areas of a self-crossing polygon that are enclosed an even number of times
  // stay unfilled.
  GdiPlus().GdipFillPolygonI(FGraphics.get(), FBrush->GdiPlusBrush(), Points.data(), Count, FillModeAlternate);
}

void TIECanvas::Polyline(std::span<const TPoint> Points) {
  if (!FUseGdiPlus) {
    FCanvas.Polyline(Points);
    return;
  }
  GdiPlus().GdipDrawLinesI(FGraphics.get(), FPen->GdiPlusPen(), Points.data(), static_cast<int>(Points.size()));
}

void TIECanvas::Arc(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t X3,
                    std::int32_t Y3, std::int32_t X4, std::int32_t Y4) {
  if (!FUseGdiPlus) {
    FCanvas.Arc(X1, Y1, X2, Y2, X3, Y3, X4, Y4);
    return;
  }
  // GDI+ turns clockwise on the screen: the arc runs back from the end point
  // to the start point through the same angle.
  const std::int32_t CX = Midpoint(X1, X2);
  const std::int32_t CY = Midpoint(Y1, Y2);
  // Starts at the end point X4, Y4, with the sign turned because GDI+ measures angles clockwise.
  const auto Start = static_cast<float>(-(AngleOfDirection(CX, CY, X4, Y4) * DegreesPerRadian));
  // Both ends in one direction from the centre close the ellipse, as the
  // framework draws it.
  const std::int64_t UX = std::int64_t{X3} - CX, UY = std::int64_t{Y3} - CY;
  const std::int64_t VX = std::int64_t{X4} - CX, VY = std::int64_t{Y4} - CY;
  // A zero cross product puts both directions on one line, and a positive dot product puts them on
  // the same side. From a centre at 0, 0 the points 10, 0 and 20, 0 give 0 and 200, a full
  // ellipse; 10, 0 and -20, 0 give -200, so the sweep comes from the angle instead.
  const bool Closed = UX * VY == UY * VX && UX * VX + UY * VY > 0;
  const auto Sweep = Closed ? 360.0F : static_cast<float>(AngleAtVertex(X3, Y3, CX, CY, X4, Y4) * DegreesPerRadian);
  GdiPlus().GdipDrawArc(FGraphics.get(), FPen->GdiPlusPen(), F(X1), F(Y1), Extent(X1, X2, 1), Extent(Y1, Y2, 1), Start,
                        Sweep);
}

void TIECanvas::RoundRect(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t X3,
                          std::int32_t Y3) {
  if (!FUseGdiPlus) {
    FCanvas.RoundRect(X1, Y1, X2, Y2, X3, Y3);
    return;
  }
  OrderCorners(X1, Y1, X2, Y2);
  const std::int64_t W = std::int64_t{X2} - X1;
  const std::int64_t H = std::int64_t{Y2} - Y1;
  // A corner ellipse wider than the rectangle is cut to its width: for W = 100 and X3 = 150 it
  // becomes 100, and Right below then equals X1, so the left and right corners meet in the middle.
  const std::int64_t CornerW = std::min<std::int64_t>(X3, W);
  const std::int64_t CornerH = std::min<std::int64_t>(Y3, H);
  GpPath* NewPath = nullptr;
  GdiPlus().GdipCreatePath(FillModeAlternate, &NewPath);
  if (NewPath == nullptr) return;
  const std::unique_ptr<GpPath, TPathDeleter> Path(NewPath);
  // The corners clockwise from the top-left one, each a quarter of the corner ellipse.
  const float Right = F(X1 + W - CornerW);
  const float Bottom = F(Y1 + H - CornerH);
  const float CW = F(CornerW);
  const float CH = F(CornerH);
  // Angles run clockwise from the right, so 180 with a sweep of 90 goes from the left side to the
  // top. GDI+ joins each arc to the end of the one before with a straight line, which supplies the
  // top, right and bottom sides; the order of the four calls therefore matters.
  GdiPlus().GdipAddPathArc(Path.get(), F(X1), F(Y1), CW, CH, 180, 90);
  GdiPlus().GdipAddPathArc(Path.get(), Right, F(Y1), CW, CH, 270, 90);
  GdiPlus().GdipAddPathArc(Path.get(), Right, Bottom, CW, CH, 0, 90);
  GdiPlus().GdipAddPathArc(Path.get(), F(X1), Bottom, CW, CH, 90, 90);
  // The left side, back up to where the first corner starts.
  GdiPlus().GdipAddPathLine(Path.get(), F(X1), Bottom, F(X1), static_cast<float>(Y1 + CornerH / 2.0L));
  // Filling first keeps the inner half of the outline visible.
  GdiPlus().GdipFillPath(FGraphics.get(), FBrush->GdiPlusBrush(), Path.get());
  GdiPlus().GdipDrawPath(FGraphics.get(), FPen->GdiPlusPen(), Path.get());
}

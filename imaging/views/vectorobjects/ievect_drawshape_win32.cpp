// The drawing of one vector object, kind by kind, through a drawing surface
// that smooths with GDI+ where it can: lines with their arrow heads, boxes
// (or the mask they tint), ellipses, arcs, polylines, pictures and the
// custom kind. Texts, labels, rulers and angles have their own routines.
#include <algorithm>
#include <cmath>
#include <vector>

#include "iebitmap.h"
#include "iecanvas.h"
#include "ievect.h"
#include "ievectdrawing.h"

namespace {

// Sorts two opposite corners, given in any order, into an inclusive rectangle.
TRect Ordered(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
  return {std::min(X1, X2), std::min(Y1, Y2), std::max(X1, X2), std::max(Y1, Y2)};
}

// Both rectangles are inclusive, so sharing a single column is enough: Box.Right 10 touches
// Area.Left 10.
bool Touches(const TRect& Box, const TRect& Area) {
  return Box.Left <= Area.Right && Box.Right >= Area.Left && Box.Top <= Area.Bottom && Box.Bottom >= Area.Top;
}

// The inclusive rectangle cut to the bitmap; empty (Right < Left) when it
// lies outside.
TRect ClampToBitmap(TRect Box, const TBitmap& Bitmap) {
  Box.Left = std::max(Box.Left, 0);
  Box.Top = std::max(Box.Top, 0);
  Box.Right = std::min(Box.Right, Bitmap.Width() - 1);
  Box.Bottom = std::min(Box.Bottom, Bitmap.Height() - 1);
  return Box;
}

// A mask fill tints what lies under the box: every channel of a 24-bit
// bitmap is AND-ed with the colour's; an 8-bit bitmap (the alpha plane)
// takes the colour's red value.
void MaskBox(TBitmap& Dest, const TRect& Box, TColor Fill) {
  const TRect Inside = ClampToBitmap(Box, Dest);
  // Pending GDI calls must be carried out before the scan lines are read and changed directly.
  GdiFlush();
  const auto Red = static_cast<std::uint8_t>(Fill & 0xFF);
  const auto Green = static_cast<std::uint8_t>((Fill >> 8) & 0xFF);
  const auto Blue = static_cast<std::uint8_t>((Fill >> 16) & 0xFF);
  for (std::int32_t Y = Inside.Top; Y <= Inside.Bottom; ++Y) {
    auto* Row = static_cast<std::uint8_t*>(Dest.ScanLine(Y));
    for (std::int32_t X = Inside.Left; X <= Inside.Right; ++X) {
      if (Dest.PixelFormat() == pf8bit) {
        Row[X] = Red;
      } else {
        // Three bytes a pixel, blue first. The AND can only clear bits: a white fill changes
        // nothing, a black one gives black, and a channel of 200 under 0xF0 becomes 192.
        std::uint8_t* Pixel = Row + static_cast<std::ptrdiff_t>(X) * 3;
        Pixel[0] &= Blue;
        Pixel[1] &= Green;
        Pixel[2] &= Red;
      }
    }
  }
}

// A wide line gets round ends: a geometric pen of the line's colour.
void UseRoundEndedPen(TIECanvas& Canvas, const TVectShapeRec& Record, std::int32_t Width) {
  // The end cap styles work with geometric pens only, and those take their colour from a brush.
  // The last field is the hatch, which a solid brush ignores.
  const LOGBRUSH Brush{BS_SOLID, static_cast<COLORREF>(ColorToRGB(Record.LineColor)), 0};
  // The pen styles are numbered as the platform's.
  const DWORD Style = PS_GEOMETRIC | PS_ENDCAP_ROUND | static_cast<DWORD>(Record.LineStyle);
  Canvas.Pen().SetHandle(ExtCreatePen(Style, static_cast<DWORD>(Width), &Brush, 0, nullptr));
}

void UseFillBrush(TIECanvas& Canvas, const TVectShapeRec& Record) {
  Canvas.Brush().SetColor(Record.FillColor);
  Canvas.Brush().SetStyle(Record.FillStyle);
}

constexpr std::uint8_t MitreJoin = 0;
constexpr std::uint8_t RoundJoin = 2;

}  // namespace

// Maps the object, prepares pen and opacity, and draws it between the two events. The result tells
// whether the object passed the visibility test, not whether anything was painted: it is also true
// when a handler took over the drawing. Record is changed on the way, as its line width, drawn
// bounds and drawn margin are written here.
bool TImagingVect::DrawShape(TVectShapeRec& Record, std::int32_t hobj, bool DrawingAlpha, std::int32_t Factor,
                             TIEBitmap* Layer, bool Mapping, bool OnlyVisible, TBitmap& Dest) {
  const bool Fast = FFastDrag && FastDragDrawing;
  // Factor enlarges on top of the zoom: a zoom of 50 with a Factor of 2 gives a scale of 1.
  // Without Mapping the zoom is left out and Factor alone counts.
  const long double ScaleX = (Mapping ? HorzZoom() / 100.0L : 1.0L) * Factor;
  const long double ScaleY = (Mapping ? VertZoom() / 100.0L : 1.0L) * Factor;
  // This goes into the record itself, so the width is still 1 after the drawing.
  if (Record.MaskFill) Record.LineWidth = 1;
  // A zoomed pen follows the smaller of the two scales, is rounded up and never drops below one
  // pixel: width 3 at a scale of 0.4 gives 1.2, drawn as 2.
  const std::int32_t PenWidth = LimitVectDrawn(
      FZoomObjectsWidth ? std::ceil(std::max(std::min(ScaleX, ScaleY) * Record.LineWidth, 1.0L)) : Record.LineWidth);
  TIECanvas Canvas(Dest.Canvas(), FObjAntialias && !Fast, !DrawingAlpha);
  TVectDrawing Drawing{*this,  Record, hobj, Canvas, Dest, DrawingAlpha, Mapping, Factor, ScaleX,
                       ScaleY, 0,      0,    0,      0,    PenWidth};
  // The corners are filled in after the construction because MapX and MapY are called on Drawing
  // itself.
  Drawing.X1 = Drawing.MapX(Record.X1);
  Drawing.Y1 = Drawing.MapY(Record.Y1);
  Drawing.X2 = Drawing.MapX(Record.X2);
  Drawing.Y2 = Drawing.MapY(Record.Y2);
  // A stretched picture covers its last pixel.
  if (Record.Kind == vskPicture && ScaleX != 1) Drawing.X2 = Drawing.MapX(SaturateToInt32(Record.X2 + 1.0L)) - 1;
  // The pixel after the last one is mapped and one taken off. Where the mapping just multiplies by
  // 4, a Y2 of 9 would map to 36, but (9 + 1) * 4 - 1 gives 39, the last row that pixel covers.
  // The sum is made in long double and saturated, so the largest coordinate can't overflow.
  if (Record.Kind == vskPicture && ScaleY != 1) Drawing.Y2 = Drawing.MapY(SaturateToInt32(Record.Y2 + 1.0L)) - 1;
  Canvas.Pen().SetStyle(Record.LineStyle);
  Canvas.Pen().SetWidth(static_cast<float>(PenWidth));
  Canvas.Pen().SetMode(pmCopy);
  Canvas.Pen().SetColor(Record.LineColor);
  // Values outside 0 to 255 are clamped first, since the cast alone would wrap them.
  const auto Opacity = static_cast<std::uint8_t>(std::clamp(Record.Opacity, 0, 255));
  Canvas.Pen().SetAlpha(Opacity);
  Canvas.Brush().SetAlpha(Opacity);
  // Reset ahead of the visibility test, so an object that returns false there is left with empty
  // bounds instead of those of an earlier drawing.
  Record.DrawnBounds = EmptyDrawnBounds;
  Record.DrawnMargin = PenWidth;

  const TRect Box = Ordered(Drawing.X1, Drawing.Y1, Drawing.X2, Drawing.Y2);
  // The visible area as an inclusive rectangle in enlarged pixels: offset 10, width 100 and Factor
  // 2 give 20 to 219.
  const TRect Area = Mapping ? TRect{OffsetX() * Factor, OffsetY() * Factor, (OffsetX() + DestWidth()) * Factor - 1,
                                     (OffsetY() + DestHeight()) * Factor - 1}
                             : TRect{0, 0, Dest.Width() - 1, Dest.Height() - 1};
  const bool Visible = Record.HasFlag(vsfVisible) && (!OnlyVisible || Touches(Box, Area));
  if (!Visible) return false;
  bool Handled = false;
  // A handler that sets Handled replaces the built-in drawing. The bounds are still extended by
  // the box, and the after event still runs and receives the flag.
  if (OnBeforeDrawObject) OnBeforeDrawObject(this, hobj, Dest, Box, DrawingAlpha, Handled);
  Drawing.Extend(Box);
  if (!Handled) {
    if (Record.Kind == vskPicture) {
      DrawPicture(Drawing, Layer);
    } else if (Record.Kind == vskMemo && Record.MemoHasPicture && !DrawingAlpha) {
      // The background goes down first, so that the memo's own drawing lands on top of it. In the
      // alpha pass this branch is skipped and only DrawShapeKind runs.
      DrawPicture(Drawing, Layer);
      DrawShapeKind(Drawing);
    } else {
      DrawShapeKind(Drawing);
    }
  }
  if (OnAfterDrawObject) OnAfterDrawObject(this, hobj, Dest, Box, DrawingAlpha, Handled);
  return true;
}

// Expects the pen colour, style, width and the opacities as DrawShape set them. The cases choose
// the brush and line join themselves, as far as they need them.
void TImagingVect::DrawShapeKind(TVectDrawing& Drawing) {
  TVectShapeRec& Record = Drawing.Record;
  TIECanvas& Canvas = Drawing.Canvas;
  const std::int32_t X1 = Drawing.X1, Y1 = Drawing.Y1, X2 = Drawing.X2, Y2 = Drawing.Y2;
  switch (Record.Kind) {
    case vskLine:
    case vskLabelLine: {
      // A line one pixel wide has no visible ends to round and keeps the plain pen.
      if (Drawing.PenWidth > 1) UseRoundEndedPen(Canvas, Record, Drawing.PenWidth);
      Canvas.DrawLine(X1, Y1, X2, Y2);
      // The brush has to be set before the heads, which are filled polygons.
      UseFillBrush(Canvas, Record);
      const std::int32_t HeadWidth = RoundToInt32(Record.HeadWidth * Drawing.ScaleX);
      const std::int32_t HeadLength = RoundToInt32(Record.HeadLength * Drawing.ScaleY);
      DrawLineHead(Drawing, HeadLength, HeadWidth, Record.StartHead, TPoint{X1, Y1}, TPoint{X2, Y2});
      // The points are swapped against the call above, because each head takes its direction from
      // its own end towards the other one.
      DrawLineHead(Drawing, HeadLength, HeadWidth, Record.EndHead, TPoint{X2, Y2}, TPoint{X1, Y1});
      if (Record.Kind == vskLabelLine && !Record.Text.empty()) {
        const TPoint Start{X1, Y1}, End{X2, Y2};
        // The second point only tells the label on which side the line runs, so that it can be
        // placed away from it.
        DrawShapeLabel(Drawing, Record.LabelAtEnd ? End : Start, Record.LabelAtEnd ? Start : End);
      }
      break;
    }
    case vskBox:
      UseFillBrush(Canvas, Record);
      Canvas.Pen().SetLineJoin(MitreJoin);
      if (Record.MaskFill) {
        // MaskBox takes an inclusive box, whereas the Rectangle call below needs one pixel more on
        // the right and bottom.
        MaskBox(Drawing.Dest, Ordered(X1, Y1, X2, Y2), Record.FillColor);
      } else {
        Canvas.Rectangle(X1, Y1, X2 + 1, Y2 + 1);
      }
      break;
    case vskEllipse:
      UseFillBrush(Canvas, Record);
      Canvas.Ellipse(X1, Y1, X2 + 1, Y2 + 1);
      break;
    case vskArc: {
      UseFillBrush(Canvas, Record);
      // The radii keep their sign, so the sum in PointAt finds the centre for swapped corners too.
      // From X1 = 0 to X2 = 100, angle 0 gives X 100 and a half turn gives 0. As Y grows
      // downwards, a quarter turn lies at Y2.
      const long double RadiusX = (X2 - X1) / 2.0L, RadiusY = (Y2 - Y1) / 2.0L;
      const auto PointAt = [&](long double Angle) {
        return TPoint{X1 + RoundToInt32(RadiusX + RadiusX * std::cos(Angle)),
                      Y1 + RoundToInt32(RadiusY + RadiusY * std::sin(Angle))};
      };
      // A whole turn closes the ellipse: its two ends, rounded apart, would
      // otherwise leave a sliver.
      const bool WholeTurn = std::abs(static_cast<long double>(Record.ArcEnd) - Record.ArcStart) >= 2 * VectPi - 1e-9L;
      // For GDI an arc with equal start and end points is the complete ellipse.
      const TPoint Start = PointAt(Record.ArcStart), End = WholeTurn ? Start : PointAt(Record.ArcEnd);
      Canvas.Arc(X1, Y1, X2 + 1, Y2 + 1, Start.X, Start.Y, End.X, End.Y);
      break;
    }
    case vskText:
    case vskMemo:
      Canvas.Pen().SetLineJoin(MitreJoin);
      UseFillBrush(Canvas, Record);
      DrawShapeText(Drawing);
      break;
    case vskRuler: {
      Canvas.Pen().SetLineJoin(MitreJoin);
      UseFillBrush(Canvas, Record);
      double PerPixelX = 1, PerPixelY = 1;
      ComputeUnitsPerPixel(PerPixelX, PerPixelY, Record.RulerUnit);
      // The length is measured between the record's own coordinates, not the mapped ones, so
      // zooming doesn't change the value shown. Sides of 300 and 400 pixels at 0.1 units a pixel
      // give 30 and 40, hence 50. The cast keeps the subtraction from overflowing.
      const long double Width = std::abs(static_cast<long double>(Record.X2) - Record.X1) * PerPixelX;
      const long double Height = std::abs(static_cast<long double>(Record.Y2) - Record.Y1) * PerPixelY;
      DrawRuler(Drawing, TPoint{X1, Y1}, TPoint{X2, Y2},
                static_cast<double>(std::sqrt(Width * Width + Height * Height)));
      break;
    }
    case vskPolyline: {
      UseFillBrush(Canvas, Record);
      Canvas.Pen().SetLineJoin(RoundJoin);
      const TRect& Bounds = Record.PolyBounds;
      const bool Spans = Bounds.Left != Bounds.Right || Bounds.Top != Bounds.Bottom;
      // A polyline without any extent, or without points, draws nothing and leaves the stored
      // client points as they were. One that is flat in a single direction still goes on.
      if (!Spans || Record.PolyPoints.empty()) break;
      std::vector<TPoint>& Points = Record.PolyClientPoints;
      // Kept at one client point for each stored point, in the same order; DrawPolylineHandles
      // draws its handles from this list.
      Points.resize(Record.PolyPoints.size());
      for (std::size_t I = 0; I < Points.size(); ++I) {
        const TPoint InBox = VectPolylinePointInBox(Record, Record.PolyPoints[I]);
        Points[I] = TPoint{Drawing.MapX(InBox.X), Drawing.MapY(InBox.Y)};
        Drawing.Extend(Points[I].X, Points[I].Y);
      }
      if (Record.PolyClosed) {
        Canvas.Polygon(Points);
      } else {
        Canvas.Polyline(Points);
      }
      // Picking reads the points in window pixels.
      if (Drawing.Factor > 1) {
        // Done after the drawing, which needs the enlarged points. With a Factor of 4, 403 becomes
        // 100.
        for (TPoint& P : Points) P = TPoint{P.X / Drawing.Factor, P.Y / Drawing.Factor};
      }
      break;
    }
    case vskAngle:
      Canvas.Pen().SetLineJoin(MitreJoin);
      UseFillBrush(Canvas, Record);
      DrawAngle(Drawing);
      break;
    case vskCustom:
      UseFillBrush(Canvas, Record);
      // A custom object without a part draws nothing.
      if (TVectCustomPart* Part = Record.CustomPart.Get())
        Part->Draw(Drawing.Dest, Ordered(X1, Y1, X2, Y2), static_cast<double>(Drawing.ScaleX),
                   static_cast<double>(Drawing.ScaleY), Drawing.DrawingAlpha);
      break;
    default: break;
  }
}

void TImagingVect::DrawLineHead(TVectDrawing& Drawing, std::int32_t Length, std::int32_t Width, std::uint8_t Shape,
                                TPoint End, TPoint Other) {
  // Any other value leaves the end of the line bare.
  if (Shape != 1 && Shape != 2) return;
  // The direction from the end towards the other point; a vertical line
  // points straight up or down.
  const long double Angle = std::atan2(static_cast<long double>(Other.Y - End.Y), Other.X - End.X);
  // (DX, DY) is a unit vector along the line. When both points coincide, atan2 gives 0 and the
  // head points right.
  const long double DX = std::cos(Angle), DY = std::sin(Angle);
  // Half the width, at right angles to the line. For an end at (0, 0), the other at (100, 0),
  // Length 10 and Width 6 this is (0, 3): shape 1 has its base at (0, 3) and (0, -3) and its point
  // at (10, 0), shape 2 its base at (10, 3) and (10, -3) and its point at (0, 0).
  const long double NX = -DY * Width / 2, NY = DX * Width / 2;
  const long double TipX = End.X + Length * DX, TipY = End.Y + Length * DY;
  // Shape 1 sets its base on the end point, shape 2 its tip.
  const long double BaseX = Shape == 1 ? End.X : TipX, BaseY = Shape == 1 ? End.Y : TipY;
  const long double PointX = Shape == 1 ? TipX : End.X, PointY = Shape == 1 ? TipY : End.Y;
  const TPoint Triangle[3] = {{LimitVectDrawn(BaseX + NX), LimitVectDrawn(BaseY + NY)},
                              {LimitVectDrawn(BaseX - NX), LimitVectDrawn(BaseY - NY)},
                              {LimitVectDrawn(PointX), LimitVectDrawn(PointY)}};
  Drawing.Canvas.Polygon(Triangle);
  // The corners can lie outside the box of the two end points, for instance beside a horizontal
  // line, so they are added to the bounds one by one.
  for (const TPoint& Corner : Triangle) Drawing.Extend(Corner.X, Corner.Y);
}

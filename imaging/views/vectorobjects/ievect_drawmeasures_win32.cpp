// The measuring objects: rulers (graduated, or with their length written
// along them) and angle gauges (arms, arc and the angle in degrees).
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "iecanvas.h"
#include "iegeometry.h"
#include "ievect.h"
#include "ievectdrawing.h"

namespace {

// Pen and font of rulers and angles: a solid pen of the drawing's width and
// the object's face at least 3 pixels high, in the line colour.
LOGFONTA MeasureFont(const TVectDrawing& Drawing, const TIELogFontA& Face) {
  const std::int32_t Height =
      std::max<std::int32_t>(3, RoundToInt32(std::abs(static_cast<long double>(Face.Height)) * Drawing.ScaleY));
  LOGFONTA Font = DrawnFont(Face, Drawing.Record.TextQuality, -Height);
  Font.lfCharSet = UserCharset(Font.lfCharSet);
  Font.lfEscapement = 0;
  Font.lfOrientation = 0;
  return Font;
}

void UseMeasurePen(TVectDrawing& Drawing) {
  TIEPen& Pen = Drawing.Canvas.Pen();
  Pen.SetMode(pmCopy);
  Pen.SetWidth(static_cast<float>(Drawing.PenWidth));
  Pen.SetStyle(psSolid);
  Pen.SetColor(Drawing.Record.LineColor);
  Drawing.Canvas.Brush().SetStyle(bsClear);
}

// Text written with its reference point (by the context's alignment) at X,
// Y; the drawn bounds take in a square around it that any turn of the text
// stays inside.
void WriteAt(TVectDrawing& Drawing, const TVectTextFont& Font, std::int32_t X, std::int32_t Y,
             const std::string& Text) {
  Font.Write(X, Y, Text);
  const SIZE Size = Font.Extent(Text);
  const std::int32_t Reach = Size.cx + Size.cy;
  Drawing.Extend(TRect{X - Reach, Y - Reach, X + Reach, Y + Reach});
}

// The tick lengths of a graduated ruler at whole units, halves and tenths.
constexpr long double WholeTick = 12, HalfTick = 8, TenthTick = 6;

}  // namespace

void TImagingVect::DrawRuler(TVectDrawing& Drawing, TPoint Start, TPoint End, double Length) {
  if (Start.X == End.X && Start.Y == End.Y) return;
  TVectShapeRec& Record = Drawing.Record;
  TIECanvas& Canvas = Drawing.Canvas;
  UseMeasurePen(Drawing);
  Canvas.DrawLine(Start.X, Start.Y, End.X, End.Y);
  Drawing.Extend(Start.X, Start.Y);
  Drawing.Extend(End.X, End.Y);
  const long double DX = End.X - Start.X, DY = End.Y - Start.Y;
  const long double Drawn = std::hypot(DX, DY);
  if (Length < 0) {
    double PerPixelX = 1, PerPixelY = 1;
    ComputeUnitsPerPixel(PerPixelX, PerPixelY, Record.RulerUnit);
    Length = static_cast<double>(std::hypot(DX / Drawing.ScaleX * PerPixelX, DY / Drawing.ScaleY * PerPixelY));
  }
  // Along the line, and across it to the side the ticks stand on.
  const long double AlongX = DX / Drawn, AlongY = DY / Drawn;
  const long double AcrossX = AlongY, AcrossY = -AlongX;
  const HDC DC = Canvas.GetHandle();
  TVectTextFont Font(DC, MeasureFont(Drawing, FontOf(Record)), Record.LineColor);
  const auto Tick = [&](long double FootX, long double FootY, long double Size) {
    Canvas.DrawLine(LimitVectDrawn(FootX), LimitVectDrawn(FootY), LimitVectDrawn(FootX + AcrossX * Size),
                    LimitVectDrawn(FootY + AcrossY * Size));
  };
  if (Record.RulerStyle == 0) {
    const long double Spacing = Drawn / (static_cast<long double>(Length) * 10);
    if (!(Spacing > 0) || !std::isfinite(Spacing)) return;
    // Ticks closer than a pixel cannot be told apart: only every tenth,
    // hundredth, ... tick is drawn then, so that the count stays within the
    // ruler's pixels however small the unit.
    std::int64_t Stride = 1;
    while (Spacing * Stride < 1) Stride *= 10;
    // Only the ticks whose mark or number can reach the bitmap are drawn: a
    // ruler may run far beyond it.
    const SIZE Widest = Font.Extent(std::to_string(TruncToInt64(Drawn / Spacing) / 10));
    const long double Reach = WholeTick * Drawing.ScaleY + Widest.cx + Widest.cy + 1;
    const TVectLineSpan Shown =
        VectLinePartWithin(Start.X, Start.Y, AlongX, AlongY, Drawn,
                           TRect{0, 0, Drawing.Dest.Width() - 1, Drawing.Dest.Height() - 1}, Reach);
    const std::int64_t FirstIndex = TruncToInt64(std::ceil(Shown.First / (Spacing * Stride))) * Stride;
    const UINT PreviousAlign = SetTextAlign(DC, TA_CENTER | TA_BASELINE);
    for (std::int64_t Index = FirstIndex; Spacing * Index <= Shown.Last; Index += Stride) {
      const long double FootX = Start.X + AlongX * Spacing * Index, FootY = Start.Y + AlongY * Spacing * Index;
      const bool Whole = Index % 10 == 0;
      const long double Size = (Whole ? WholeTick : Index % 5 == 0 ? HalfTick : TenthTick) * Drawing.ScaleY;
      Tick(FootX, FootY, Size);
      Drawing.Extend(LimitVectDrawn(FootX + AcrossX * Size), LimitVectDrawn(FootY + AcrossY * Size));
      if (!Whole) continue;
      const std::string Number = std::to_string(Index / 10);
      const SIZE Extent = Font.Extent(Number);
      const long double Out = Size + Extent.cy / 2.0L + 1;
      WriteAt(Drawing, Font, LimitVectDrawn(FootX + AcrossX * Out),
              LimitVectDrawn(FootY + AcrossY * Out + Extent.cy / 2.0L), Number);
    }
    SetTextAlign(DC, PreviousAlign);
    return;
  }
  const long double Mark = 9 * Drawing.ScaleY / 2;
  for (const TPoint& P : {Start, End}) {
    Tick(P.X - AcrossX * Mark, P.Y - AcrossY * Mark, 2 * Mark);
    Drawing.Extend(TRect{LimitVectDrawn(P.X - Mark), LimitVectDrawn(P.Y - Mark), LimitVectDrawn(P.X + Mark),
                         LimitVectDrawn(P.Y + Mark)});
  }
  const std::string Label = FormatMeasure(Length, FloatPrecision, FloatDigits) + " " + UnitName(Record.RulerUnit);
  // The letters run along the line; turned upright, they run from the end.
  long double Degrees = std::atan2(-DY, DX) * 180 / VectPi;
  if (Degrees < 0) Degrees += 360;
  const bool Upright = RulerLabelUpright && Degrees > 90 && Degrees < 270;
  if (Upright) Degrees -= 180;
  Font.SetEscapement(RoundToInt32(Degrees * 10));
  UINT Align = TA_CENTER;
  TPoint Anchor{(Start.X + End.X) / 2, (Start.Y + End.Y) / 2};
  std::string Text = Label;
  if (Record.RulerStyle == 1) {
    Text = " " + Label;
    Anchor = Start;
    Align = Upright ? TA_RIGHT : TA_LEFT;
  } else if (Record.RulerStyle == 3) {
    Text = Label + " ";
    Anchor = End;
    Align = Upright ? TA_LEFT : TA_RIGHT;
  }
  const UINT PreviousAlign = SetTextAlign(DC, Align | TA_BOTTOM);
  WriteAt(Drawing, Font, Anchor.X, Anchor.Y, Text);
  SetTextAlign(DC, PreviousAlign);
}

void TImagingVect::DrawAngle(TVectDrawing& Drawing) {
  TVectShapeRec& Record = Drawing.Record;
  std::vector<TPoint> Placed;
  for (const TPoint& P : Record.AnglePoints) {
    if (P.X == IEAngleUnplaced) break;
    Placed.push_back(TPoint{Drawing.MapX(P.X), Drawing.MapY(P.Y)});
  }
  if (Placed.empty()) return;
  TIECanvas& Canvas = Drawing.Canvas;
  UseMeasurePen(Drawing);
  Canvas.Polyline(Placed);
  for (const TPoint& P : Placed) Drawing.Extend(P.X, P.Y);
  if (Placed.size() < 3) return;
  const std::array<TPoint, 3>& Points = Record.AnglePoints;
  long double Degrees =
      AngleAtVertex(Points[0].X, Points[0].Y, Points[1].X, Points[1].Y, Points[2].X, Points[2].Y) * 180 / VectPi;
  if (AngleReflex && Degrees >= 180) Degrees = 360 - Degrees;
  const TPoint Vertex = Placed[1];
  const auto ArmLength = [&](const TPoint& P) {
    return RoundToInt32(std::hypot(static_cast<long double>(P.X - Vertex.X), P.Y - Vertex.Y)) / 4;
  };
  const std::int32_t Radius = std::min(ArmLength(Placed[0]), ArmLength(Placed[2]));
  // Of the two arcs between the arms, the one whose sweep is the angle shown.
  const long double First = AngleOfDirection(Vertex.X, Vertex.Y, Placed[0].X, Placed[0].Y);
  const long double Second = AngleOfDirection(Vertex.X, Vertex.Y, Placed[2].X, Placed[2].Y);
  long double Sweep = (Second - First) * 180 / VectPi;
  if (Sweep < 0) Sweep += 360;
  const bool FromFirst = std::abs(Sweep - Degrees) <= std::abs(360 - Sweep - Degrees);
  const long double From = FromFirst ? First : Second, To = FromFirst ? Second : First;
  if (Radius > 0) {
    const auto OnCircle = [&](long double Angle) {
      return TPoint{Vertex.X + RoundToInt32(Radius * std::cos(Angle)),
                    Vertex.Y - RoundToInt32(Radius * std::sin(Angle))};
    };
    const TPoint ArcStart = OnCircle(From), ArcEnd = OnCircle(To);
    Canvas.Arc(Vertex.X - Radius, Vertex.Y - Radius, Vertex.X + Radius + 1, Vertex.Y + Radius + 1, ArcStart.X,
               ArcStart.Y, ArcEnd.X, ArcEnd.Y);
    Drawing.Extend(TRect{Vertex.X - Radius, Vertex.Y - Radius, Vertex.X + Radius, Vertex.Y + Radius});
  }
  // The value stands beside the vertex, outside the arc, on its middle.
  const long double Middle = From + (FromFirst ? Sweep : 360 - Sweep) * VectPi / 360;
  const HDC DC = Canvas.GetHandle();
  TVectTextFont Font(DC, MeasureFont(Drawing, FontOf(Record)), Record.LineColor);
  const std::string Text = FormatMeasure(Degrees, FloatPrecision, FloatDigits) + "\xB0";
  const SIZE Extent = Font.Extent(Text);
  const long double Out = Radius + (Extent.cx + Extent.cy) / 2.0L;
  const UINT PreviousAlign = SetTextAlign(DC, TA_CENTER | TA_BASELINE);
  WriteAt(Drawing, Font, Vertex.X + RoundToInt32(Out * std::cos(Middle)),
          Vertex.Y - RoundToInt32(Out * std::sin(Middle)) + Extent.cy / 2, Text);
  SetTextAlign(DC, PreviousAlign);
}

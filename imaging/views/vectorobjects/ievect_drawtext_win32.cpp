// The texts of vector objects: the label of a label line, a single-line text
// (straight, rotated, or laid along a path) and a formatted memo.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "iecanvas.h"
#include "ietextc.h"
#include "ievect.h"
#include "ievectdrawing.h"
#include "ievecttextlook.h"
#include "iewinhelpers.h"

namespace {

// The text's place in a box BoxWidth x BoxHeight, its letters turned by
// Angle radians: vertically centred; left, right or centred by Align, a left
// text moved in by Indent and a right one by as much.
TPoint TextOffset(std::int32_t Align, long double Angle, SIZE Text, std::int32_t BoxWidth, std::int32_t BoxHeight,
                  long double Indent) {
  const long double Sin = std::sin(Angle), Cos = std::cos(Angle);
  long double X = 0;
  switch (Align) {
    case 0: X = std::abs(Sin * Text.cy) + Indent; break;
    // Straight text 40 wide in a box of 100 with an Indent of 2 starts at 58.
    case 1: X = BoxWidth - Cos * Text.cx - Indent; break;
    default: X = (BoxWidth - Cos * Text.cx - Sin * Text.cy) / 2; break;
  }
  // For straight text this is half the spare height. Turned by 90 degrees the text runs upwards
  // from its origin: 40 long in a box 100 high it starts at 70 and ends at 30, centred again.
  const long double Y = (BoxHeight - Cos * Text.cy + Sin * Text.cx) / 2;
  return TPoint{TruncLimited(X, -VectDrawnLimit, VectDrawnLimit), TruncLimited(Y, -VectDrawnLimit, VectDrawnLimit)};
}

TRect BoxOf(const TVectDrawing& Drawing) {
  return TRect{std::min(Drawing.X1, Drawing.X2), std::min(Drawing.Y1, Drawing.Y2), std::max(Drawing.X1, Drawing.X2),
               std::max(Drawing.Y1, Drawing.Y2)};
}

// The escapement, in tenths of a degree, that lays a letter along a segment
// (screen y pointing down).
std::int32_t SegmentEscapement(long double DX, long double DY) {
  // The slope would grow without bound here, so steep segments go straight up (900) or down
  // (2700). A segment of no length counts as down.
  if (std::abs(DX) < 0.01L) return DY < 0 ? 900 : 2700;
  long double Degrees = std::atan(-DY / DX) * 180 / VectPi;
  // atan covers only the right half of the circle, so segments running left are turned by half a
  // circle. Straight left gives 1800; right and down equally gives -45 degrees, brought to 315 and
  // returned as 3150.
  if (DX < 0) Degrees += 180;
  if (Degrees < 0) Degrees += 360;
  return RoundToInt32(Degrees * 10);
}

}  // namespace

const TIELogFontA& TImagingVect::FontOf(const TVectShapeRec& Record) {
  // Static because a reference to it is returned and has to outlive the call.
  static const TIELogFontA SystemDefault{};
  if (Record.Font) return *Record.Font;
  // An object stored without a font is written in the template's.
  return Template().Font ? *Template().Font : SystemDefault;
}

void TImagingVect::DrawShapeLabel(TVectDrawing& Drawing, TPoint LabelPoint, TPoint OtherEnd) {
  TVectShapeRec& Record = Drawing.Record;
  TIECanvas& Canvas = Drawing.Canvas;
  const TIELogFontA& Font = FontOf(Record);
  TVectTextFont Text(Canvas.GetHandle(),
                     DrawnFont(Font, Record.TextQuality, RoundToInt32(Font.Height * Drawing.ScaleY)), Record.LineColor);
  // Escapement counts tenths of a degree, so 900 becomes a quarter turn in radians.
  const long double Angle = Font.Escapement / 10.0L * VectPi / 180;
  const SIZE Size = Text.Extent(Record.Text);
  // The label stands on the side away from the line. With its point at X 100, the other end at 300
  // and a text 40 wide, it covers 60 to 100; with the other end to the left it starts at 100. The
  // same holds for the height.
  const std::int32_t Left = LabelPoint.X < OtherEnd.X ? LabelPoint.X - Size.cx : LabelPoint.X;
  const std::int32_t Top = LabelPoint.Y < OtherEnd.Y ? LabelPoint.Y - Size.cy : LabelPoint.Y;
  const TRect Box{Left, Top, Left + Size.cx, Top + Size.cy};
  Canvas.Brush().SetColor(Record.LabelFillColor);
  Canvas.Brush().SetStyle(Record.LabelFillStyle);
  // Without a frame only the outline goes; the default case below still fills the rectangle with
  // the label's brush.
  Canvas.Pen().SetStyle(Record.LabelFrame != 0 ? psSolid : psClear);
  Canvas.Pen().SetColor(Record.LineColor);
  switch (Record.LabelFrame) {
    case 2: Canvas.RoundRect(Box.Left, Box.Top, Box.Right, Box.Bottom, 10, 10); break;
    case 3:
      // The ellipse reaches one text height above and below the box, which leaves room for the
      // corners of the text. It needs its own Extend, since the one after the switch covers just
      // the box.
      Canvas.Ellipse(Box.Left, Box.Top - Size.cy, Box.Right, Box.Bottom + Size.cy);
      Drawing.Extend(TRect{Box.Left, Box.Top - Size.cy, Box.Right, Box.Bottom + Size.cy});
      break;
    default: Canvas.RectangleRect(Box); break;
  }
  Drawing.Extend(Box);
  const TPoint Offset = TextOffset(Record.TextAlign, Angle, Size, Size.cx, Size.cy, 0);
  const RECT Clip{Box.Left, Box.Top, Box.Right, Box.Bottom};
  Text.Write(Box.Left + Offset.X, Box.Top + Offset.Y, Record.Text, &Clip);
  // Stored unmapped, so that the bounds don't depend on the zoom or Factor of this drawing.
  Record.LabelBounds =
      TRect{Drawing.UnmapX(Box.Left), Drawing.UnmapY(Box.Top), Drawing.UnmapX(Box.Right), Drawing.UnmapY(Box.Bottom)};
}

void TImagingVect::DrawShapeText(TVectDrawing& Drawing) {
  TVectShapeRec& Record = Drawing.Record;
  if (Record.Kind == vskMemo) {
    DrawMemo(Drawing);
    return;
  }
  // Leaves before the box is drawn, so an empty text shows no frame or fill either.
  // DrawTextAlongPath also relies on this, as it divides by the length of the text.
  if (Record.Text.empty()) return;
  TIECanvas& Canvas = Drawing.Canvas;
  const TRect Box = BoxOf(Drawing);
  if (Drawing.Handle == TextEditHandle) {
    // The editor shows the text; the object shows where it is.
    Canvas.Brush().SetStyle(bsClear);
    Canvas.Rectangle(Box.Left - 1, Box.Top - 1, Box.Right + 1, Box.Bottom + 1);
    return;
  }
  const TIELogFontA& Font = FontOf(Record);
  if (!Record.TextPath.empty()) {
    DrawTextAlongPath(Drawing, Font);
    return;
  }
  const std::int32_t BoxWidth = Box.Right - Box.Left, BoxHeight = Box.Bottom - Box.Top;
  // A font height of 0 means letters as tall as the box.
  const std::int32_t Height = Font.Height != 0 ? RoundToInt32(Font.Height * Drawing.ScaleY) : BoxHeight;
  // The box comes before the text, as its fill would cover the letters.
  Canvas.Rectangle(Box.Left, Box.Top, Box.Right + 1, Box.Bottom + 1);
  TVectTextFont Text(Canvas.GetHandle(), DrawnFont(Font, Record.TextQuality, Height), Record.LineColor);
  const long double Angle = Font.Escapement / 10.0L * VectPi / 180;
  // Only a visible border pushes the text inwards: a LineWidth of 1 at a scale of 2 gives 4
  // pixels.
  const long double Indent = Record.LineStyle != psClear ? (Record.LineWidth + 1.0L) * Drawing.ScaleX : 0;
  const TPoint Offset = TextOffset(Record.TextAlign, Angle, Text.Extent(Record.Text), BoxWidth, BoxHeight, Indent);
  // A RECT excludes its right and bottom edge, while Box includes them.
  const RECT Clip{Box.Left, Box.Top, Box.Right + 1, Box.Bottom + 1};
  Text.Write(Box.Left + Offset.X, Box.Top + Offset.Y, Record.Text, &Clip);
}

void TImagingVect::DrawTextAlongPath(TVectDrawing& Drawing, const TIELogFontA& Font) {
  const TVectShapeRec& Record = Drawing.Record;
  const TRect Box = BoxOf(Drawing);
  const std::int32_t BoxWidth = Box.Right - Box.Left, BoxHeight = Box.Bottom - Box.Top;
  struct TPathPoint {
    long double X, Y;
  };
  std::vector<TPathPoint> Path;
  Path.reserve(Record.TextPath.size());
  // Path points are stored as fractions of the box: 0.5 in a box starting at 10 and 200 wide is
  // 110.
  for (const TIEDoublePoint& P : Record.TextPath)
    Path.push_back({Box.Left + P.X * BoxWidth, Box.Top + P.Y * BoxHeight});
  long double PathLength = 0;
  for (std::size_t I = 1; I < Path.size(); ++I)
    PathLength += std::hypot(Path[I].X - Path[I - 1].X, Path[I].Y - Path[I - 1].Y);
  // Rounded to whole pixels, so the steps may add up to more than the path. For 8 characters on a
  // length of 12, 1.5 becomes 2 and the last one would stand at 14; the test in the loop drops it.
  const long double Step = std::nearbyint(PathLength / static_cast<long double>(Record.Text.size()));
  const std::int32_t Height = Font.Height != 0 ? RoundToInt32(Font.Height * Drawing.ScaleY) : BoxHeight;
  const HDC DC = Drawing.Canvas.GetHandle();
  TVectTextFont Text(DC, DrawnFont(Font, Record.TextQuality, Height), Record.LineColor);
  // Write then places each character with the middle of its baseline on the path point. The
  // previous alignment is put back at the end because the device context belongs to the canvas.
  const UINT PreviousAlign = SetTextAlign(DC, TA_BASELINE | TA_CENTER);
  // Every character stands a step further along the path than the one
  // before; those the path's end leaves over are not drawn.
  std::size_t Segment = 0;
  long double SegmentStart = 0;
  for (std::size_t Index = 0; Index < Record.Text.size(); ++Index) {
    const long double Distance = Step * static_cast<long double>(Index);
    if (Distance > PathLength) break;
    long double DX = 0, DY = 0, Length = 0;
    // Segment and SegmentStart carry over from one character to the next, which works because
    // Distance never decreases. The last segment is always accepted, so rounding can't lead past
    // the end of the path.
    for (; Segment + 1 < Path.size(); ++Segment, SegmentStart += Length) {
      DX = Path[Segment + 1].X - Path[Segment].X;
      DY = Path[Segment + 1].Y - Path[Segment].Y;
      Length = std::hypot(DX, DY);
      if (Distance <= SegmentStart + Length || Segment + 2 == Path.size()) break;
    }
    // The fraction of the segment already covered: 70 along the path, in a segment starting at 50
    // and 40 long, gives 0.5. Repeated points make a segment without length, which must not be
    // divided by.
    const long double Along = Length > 0 ? (Distance - SegmentStart) / Length : 0;
    const std::int32_t X = LimitVectDrawn(Path[Segment].X + DX * Along);
    const std::int32_t Y = LimitVectDrawn(Path[Segment].Y + DY * Along);
    // The value -10 turns each character along its segment; any other value is used as the
    // escapement for all of them.
    Text.SetEscapement(Record.TextPathAngle == -10 ? SegmentEscapement(DX, DY) : Record.TextPathAngle);
    const std::string Character(1, Record.Text[Index]);
    Text.Write(X, Y, Character);
    const SIZE Glyph = Text.Extent(Character);
    const std::int32_t Reach = std::max(Glyph.cx, Glyph.cy);
    Drawing.Extend(TRect{X - Reach, Y - Reach, X + Reach, Y + Reach});
  }
  SetTextAlign(DC, PreviousAlign);
}

void TImagingVect::DrawMemo(TVectDrawing& Drawing) {
  TVectShapeRec& Record = Drawing.Record;
  // While the memo is being edited, nothing is drawn for it here.
  if (Drawing.Handle == TextEditHandle) return;
  const TIELogFontA& Font = FontOf(Record);
  // One control is made at the first memo and used again for the later ones, so text, formats and
  // look have to be set anew each time.
  if (!FMemoPainter) FMemoPainter = std::make_unique<TIETextControl>(nullptr);
  TIETextControl& Control = *FMemoPainter;
  // The text and character formats are moved, not copied. Until they are moved back at the end the
  // record doesn't hold them, so a return added in between would lose the memo's content.
  Control.TextBuffer() = std::move(Record.Text);
  Control.CharFormats() = std::move(Record.MemoCharFormats);
  Control.Formats() = FormatsFromRecords(Record.MemoFormats);
  ApplyMemoLook(Control, Record, Font, static_cast<double>(Drawing.ScaleY));
  Control.SetSuppressColors(Drawing.DrawingAlpha);
  Control.BeginEdit();
  const TRect Box = BoxOf(Drawing);
  // The size comes from the record's coordinates and not from the mapped box, so it stays the same
  // at every zoom; the scale was handed over through ApplyMemoLook.
  Control.LayoutAndDraw(Drawing.Canvas, Box.Left, Box.Top, VectSpanPixels(Record.X1, Record.X2),
                        VectSpanPixels(Record.Y1, Record.Y2));
  // The control may have replaced what it was given.
  Record.Text = std::move(Control.TextBuffer());
  Record.MemoCharFormats = std::move(Control.CharFormats());
  Record.MemoFormats = RecordsFromFormats(Control.Formats());
}

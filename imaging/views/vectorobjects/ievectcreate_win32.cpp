// Creating vector objects with the mouse: a drag draws a line, box, ellipse,
// picture, text, memo, ruler, label line or custom object from a copy of the
// template, clicks build a polyline, three clicks place an angle, and a drag
// in the length mode measures without making anything. Rubber bands are
// drawn inverted on the window while a gesture lasts.
#include <algorithm>
#include <cstdlib>

#include "iegeometry.h"
#include "iesaturatingmath.h"
#include "ievect.h"

namespace {

// The box of an object that has no points yet: every point placed grows it.
constexpr TRect EmptyPointsBox{1000000, 1000000, -1000000, -1000000};

// Copies the box as it stands, without ordering its sides, so a drag up or to the left leaves X2
// below X1 or Y2 below Y1.
void SetCorners(TVectShapeRec& Record, const TRect& Box) {
  Record.X1 = Box.Left;
  Record.Y1 = Box.Top;
  Record.X2 = Box.Right;
  Record.Y2 = Box.Bottom;
}

TRect CornersOf(const TVectShapeRec& Record) { return {Record.X1, Record.Y1, Record.X2, Record.Y2}; }

}  // namespace

// The order of the table is a priority when several modes are on. Measuring a length yields
// vskLine, so it borrows the line's rubber band; vskNone means that no listed mode is on.
TVectShapeKind TImagingVect::DragCreationKind() const {
  struct TModeKind {
    TVectInteractItem Mode;
    TVectShapeKind Kind;
  };
  // The first mode present decides.
  static constexpr TModeKind Modes[] = {
      {viDrawLine, vskLine},       {viDrawLabelLine, vskLabelLine}, {viDrawRuler, vskRuler}, {viDrawBox, vskBox},
      {viDrawEllipse, vskEllipse}, {viDrawPicture, vskPicture},     {viDrawText, vskText},   {viDrawMemo, vskMemo},
      {viMeasureLength, vskLine},  {viDrawCustom, vskCustom},
  };
  for (const TModeKind& Entry : Modes)
    if (HasVectInteract(Entry.Mode)) return Entry.Kind;
  return vskNone;
}

// The first press adds an angle with one placed point to the objects, and each later press fills
// the next free slot until the third ends the building. The unused slots hold IEAngleUnplaced, the
// mark at which CountSetAnglePoints stops.
void TImagingVect::PressAngle(TShiftState Shift, TPoint Point) {
  FMeasureBand.reset();
  if (FMouse.Building < 0) {
    TVectShapeRec& Template = this->Template();
    Template.Kind = vskAngle;
    Template.AnglePoints = {TPoint{ClientToBitmapX(Point.X), ClientToBitmapY(Point.Y)},
                            TPoint{IEAngleUnplaced, IEAngleUnplaced}, TPoint{IEAngleUnplaced, IEAngleUnplaced}};
    // AngleBounds needs all three points, so the corners stay at the empty box until the last
    // press sets them.
    SetCorners(Template, EmptyPointsBox);
    BeforeObjectsChange();
    FMouse.Building = AddShape(Template);
    FMouse.Creating = vskAngle;
    DeselectAll();
  } else {
    TVectShapeRec& Angle = *GetShape(FMouse.Building);
    const std::int32_t Placed = CountSetAnglePoints(Angle.AnglePoints);
    if (HasShift(Shift, ssCtrl)) {
      // An angle being built has one or two placed points here, so both Placed - 1 and Placed are
      // valid indexes. The stored point goes back to client coordinates because the snap works on
      // Point, which is still in them.
      const TPoint& Previous = Angle.AnglePoints[Placed - 1];
      SnapLineTo45Degrees(BitmapToClientX(Previous.X), BitmapToClientY(Previous.Y), Point.X, Point.Y);
    }
    BeforeObjectsChange();
    Angle.AnglePoints[Placed] = {ClientToBitmapX(Point.X), ClientToBitmapY(Point.Y)};
    // Placed was counted before this press stored its point: 2 means that the third slot has just
    // been filled.
    if (Placed == 2) {
      SetCorners(Angle, AngleBounds(Angle.AnglePoints));
      FinishBuilding();
    }
  }
  FMouse.RubberStart = Point;
  FMouse.RubberShown = false;
  Update();
}

// The first press adds a polyline holding one point, and later ones append to it through
// AppendBuiltPolylinePoint. A double click ends it only when PolylineEndMode is 0.
void TImagingVect::PressPolyline(TShiftState Shift, TPoint Point) {
  if (FMouse.Building >= 0) {
    if (HasShift(Shift, ssCtrl)) SnapLineTo45Degrees(FMouse.RubberStart.X, FMouse.RubberStart.Y, Point.X, Point.Y);
    AppendBuiltPolylinePoint(Point);
    FMouse.RubberStart = Point;
    if (FMouse.DoubleClick && PolylineEndMode == 0) FinishBuilding();
  } else {
    TVectShapeRec& Template = this->Template();
    Template.Kind = vskPolyline;
    // The template may still hold points of an earlier polyline; without the clearing the new
    // object would begin with them.
    Template.PolyPoints.clear();
    // The inverted box lets min and max take the first point as it is: for X = 40, min(1000000,
    // 40) and max(-1000000, 40) both give 40.
    SetCorners(Template, EmptyPointsBox);
    BeforeObjectsChange();
    FMouse.Building = AddShape(Template);
    AddPolylinePoint(FMouse.Building, ClientToBitmapX(Point.X), ClientToBitmapY(Point.Y));
    DeselectAll();
    FMouse.Creating = vskPolyline;
    FMouse.RubberStart = Point;
  }
  // No band runs from the new start yet. Were the flag left on, the next HoverCreation would try
  // to erase a line that was never drawn there, and so would draw it.
  FMouse.RubberShown = false;
  Update();
}

// Follows the mouse during a drag and leaves the end in FMouse.Current, where FinishCreation picks
// it up. For the inverted kinds a move erases the old band, works out the new end, and draws
// again.
void TImagingVect::DragCreation(TShiftState Shift, TPoint Mouse, TPoint Raw) {
  FMouse.DragChanged = true;
  const TVectShapeKind Kind = FMouse.Creating;
  if (Kind == vskPolyline) {
    // Freehand: a point wherever the mouse goes.
    FMouse.Current = FMouse.RubberStart = Mouse;
    // Zoomed in, several mouse positions fall on one bitmap pixel; such a repeat adds nothing and
    // needs no repaint.
    if (AppendBuiltPolylinePoint(Mouse)) Invalidate();
    return;
  }
  if (Kind == vskAngle) {
    HoverCreation(Shift, Mouse);
    return;
  }
  if (!Template().HasFlag(vsfSizeable)) {
    // The object keeps the template's size and goes where the mouse is.
    FMouse.Press = FMouse.Current = Mouse;
    return;
  }
  // A ruler is drawn as it will look; the other kinds are inverted bands
  // that a second drawing erases.
  const bool Inverted = Kind != vskRuler;
  // Must come before the scroll and before Current changes: only a band drawn over the same pixels
  // cancels the old one, and any other leaves a trace on the window.
  if (Inverted) XorCreationBand();
  AutoScrollWhileDragging();
  TPoint Point = FMouse.MeasuringLength ? Raw : Mouse;
  const std::int32_t DX = Point.X - FMouse.Press.X;
  const std::int32_t DY = Point.Y - FMouse.Press.Y;
  switch (Kind) {
    case vskLine:
    case vskLabelLine:
    case vskRuler:
      if (HasShift(Shift, ssCtrl)) SnapLineTo45Degrees(FMouse.Press.X, FMouse.Press.Y, Point.X, Point.Y);
      break;
    case vskBox:
    case vskEllipse:
    case vskCustom:
      if (HasShift(Shift, ssCtrl)) {
        // The longer extent serves both axes: DX = 30 and DY = 50 put the end 50 right of and 50
        // below the press.
        const std::int32_t Side = std::abs(DX) > std::abs(DY) ? DX : DY;
        Point = {FMouse.Press.X + Side, FMouse.Press.Y + Side};
      }
      break;
    case vskPicture:
      // The width dragged decides the height, and DY only its direction. For a picture of 200 x
      // 100, DX = -60 and DY = -10 give 60 * 100 / 200 = 30, so the end lies 30 above the press. A
      // picture that is absent or has no width leaves the end free, which also avoids a division
      // by zero.
      if (const TIEBitmap* Picture = SharedBitmaps().GetSharedBitmap(Template().PictureIndex);
          Picture != nullptr && Picture->GetWidth() > 0 &&
          (HasShift(Shift, ssAlt) || ForceConstrain || Template().KeepAspect)) {
        const long double Height = std::abs(DX) * static_cast<long double>(Picture->GetHeight()) / Picture->GetWidth();
        Point.Y = FMouse.Press.Y + (DY < 0 ? -RoundToInt32(Height) : RoundToInt32(Height));
      }
      break;
    default: break;
  }
  FMouse.Current = Point;
  if (!Inverted) {
    // The preview is a copy of the template with the drag's corners, so the template itself stays
    // unchanged until FinishCreation.
    auto Ruler = std::make_unique<TVectShapeRec>(Template());
    Ruler->Kind = vskRuler;
    SetCorners(*Ruler, {ClientToBitmapX(FMouse.Press.X), ClientToBitmapY(FMouse.Press.Y),
                        ClientToBitmapX(FMouse.Current.X), ClientToBitmapY(FMouse.Current.Y)});
    ShowMeasureBand(std::move(Ruler));
    return;
  }
  XorCreationBand();
  if (FMouse.MeasuringLength) FHint.On = true;
}

// Points are compared after the conversion to bitmap pixels and before BeforeObjectsChange, so a
// repeated point announces no change. FMouse.Building must name an existing object.
bool TImagingVect::AppendBuiltPolylinePoint(const TPoint& Point) {
  TVectShapeRec& Polyline = *GetShape(FMouse.Building);
  const TPoint Added{ClientToBitmapX(Point.X), ClientToBitmapY(Point.Y)};
  if (!Polyline.PolyPoints.empty() && Polyline.PolyPoints.back() == Added) return false;
  BeforeObjectsChange();
  AddVectPolylinePoint(Polyline, Added.X, Added.Y);
  return true;
}

// Ends an angle or a clicked polyline, whose object is already in the list. Building is cleared
// last because the calls before it take the index from there.
void TImagingVect::FinishBuilding() {
  TVectShapeRec& Built = *GetShape(FMouse.Building);
  SetCorners(Template(), CornersOf(Built));
  SelectShapeNotify(FMouse.Building);
  DoVectorialChanged();
  DoNewObject(FMouse.Building);
  FMouse.Building = -1;
  FMouse.Creating = vskNone;
}

// Previews the next point of the object being built, so FMouse.Building must be valid. An angle is
// shown as a whole through FMeasureBand, a polyline as one inverted line from its last point.
void TImagingVect::HoverCreation(TShiftState Shift, TPoint Mouse) {
  const TVectShapeRec& Built = *GetShape(FMouse.Building);
  if (Built.Kind == vskAngle) {
    if (HasShift(Shift, ssCtrl)) SnapLineTo45Degrees(FMouse.RubberStart.X, FMouse.RubberStart.Y, Mouse.X, Mouse.Y);
    FMouse.Current = Mouse;
    // The angle as it would be with its next point at the mouse.
    auto Angle = std::make_unique<TVectShapeRec>(Built);
    // The third press ends the building, so a slot is still free here and the index stays below 3.
    Angle->AnglePoints[static_cast<std::size_t>(CountSetAnglePoints(Angle->AnglePoints))] = {ClientToBitmapX(Mouse.X),
                                                                                             ClientToBitmapY(Mouse.Y)};
    ShowMeasureBand(std::move(Angle));
    return;
  }
  // Current still holds the end drawn by the last call; the old line has to go before Current is
  // overwritten.
  if (FMouse.RubberShown) XorLine(FMouse.RubberStart, FMouse.Current);
  if (HasShift(Shift, ssCtrl)) SnapLineTo45Degrees(FMouse.RubberStart.X, FMouse.RubberStart.Y, Mouse.X, Mouse.Y);
  FMouse.Current = Mouse;
  XorLine(FMouse.RubberStart, FMouse.Current);
  FMouse.RubberShown = true;
}

// Turns the finished gesture into an object: the template gets its corners and kind first, then is
// added. A length measurement leaves early, reporting its value and touching neither the template
// nor the objects.
void TImagingVect::FinishCreation(bool Click) {
  FMeasureBand.reset();
  if (FMouse.MeasuringLength) {
    HideMeasureHint();
    FHint.On = false;
    FMouse.MeasuringLength = false;
    if (OnDragLenEnd) OnDragLenEnd(this, FHint.LastValue);
    return;
  }
  TVectShapeRec& Template = this->Template();
  if (FMouse.Creating == vskPolyline) {
    SetCorners(Template, CornersOf(*GetShape(FMouse.Building)));
  } else if (Click) {
    // A click has no extent of its own, so the template's size is used. With a template of 80 x
    // 40, a click at (300, 200) and CreateCentred on, the box is (260, 180) to (340, 220).
    const std::int32_t Width = Template.X2 - Template.X1;
    const std::int32_t Height = Template.Y2 - Template.Y1;
    std::int32_t X = ClientToBitmapX(FMouse.Press.X);
    std::int32_t Y = ClientToBitmapY(FMouse.Press.Y);
    if (CreateCentred) {
      X -= Width / 2;
      Y -= Height / 2;
    }
    SetCorners(Template, {X, Y, X + Width, Y + Height});
  } else {
    SetCorners(Template, {ClientToBitmapX(FMouse.Press.X), ClientToBitmapY(FMouse.Press.Y),
                          ClientToBitmapX(FMouse.Current.X), ClientToBitmapY(FMouse.Current.Y)});
  }
  Template.Kind = FMouse.Creating;
  BeforeObjectsChange();
  DoVectorialChangedOnce();
  // A polyline joined the objects at its first point, and adding it again would double it; the
  // other kinds are added only now. The index is kept in Added because Building is cleared before
  // the notifications.
  const std::int32_t Added = FMouse.Creating == vskPolyline ? FMouse.Building : AddShape(Template);
  FMouse.Building = -1;
  DeselectAll();
  DoNewObject(Added);
  SelectShapeNotify(Added);
  if (EditNewText && (Template.Kind == vskText || Template.Kind == vskMemo))
    StartTextEdit(Added);
  else
    DoVectorialChanged();
}

// Takes over the record and frees the band shown before it; a reset of FMeasureBand ends the
// preview.
void TImagingVect::ShowMeasureBand(std::unique_ptr<TVectShapeRec> Band) {
  FMeasureBand = std::move(Band);
  Update();
}

// pmNot inverts the pixels under the pen, so the same line drawn twice restores them. The mode
// goes back to pmCopy, or later drawing on this canvas would invert too.
void TImagingVect::XorLine(const TPoint& From, const TPoint& To) {
  TCanvas& Canvas = this->Canvas();
  Canvas.Pen().SetMode(pmNot);
  Canvas.Pen().SetWidth(1);
  Canvas.Pen().SetStyle(psSolid);
  Canvas.MoveTo(From.X, From.Y);
  Canvas.LineTo(To.X, To.Y);
  Canvas.Pen().SetMode(pmCopy);
}

// The sides run head to tail. LineTo leaves out its end pixel, so in a box with width and height
// each corner is inverted once; a corner inverted twice would show as a gap.
void TImagingVect::XorRect(const TPoint& From, const TPoint& To) {
  XorLine(From, {To.X, From.Y});
  XorLine({To.X, From.Y}, To);
  XorLine(To, {From.X, To.Y});
  XorLine({From.X, To.Y}, From);
}

// The clear brush keeps the inside untouched, and the corners are put in order because a drag may
// run in any direction.
void TImagingVect::XorEllipse(const TPoint& From, const TPoint& To) {
  TCanvas& Canvas = this->Canvas();
  Canvas.Pen().SetMode(pmNot);
  Canvas.Pen().SetWidth(1);
  Canvas.Pen().SetStyle(psSolid);
  Canvas.Brush().SetStyle(bsClear);
  Canvas.Ellipse(std::min(From.X, To.X), std::min(From.Y, To.Y), std::max(From.X, To.X), std::max(From.Y, To.Y));
  Canvas.Pen().SetMode(pmCopy);
}

// Serves both to draw and to erase, always from Press and Current. Kinds without a band of their
// own show their box.
void TImagingVect::XorCreationBand() {
  switch (FMouse.Creating) {
    case vskLine:
    case vskLabelLine: XorLine(FMouse.Press, FMouse.Current); break;
    case vskEllipse: XorEllipse(FMouse.Press, FMouse.Current); break;
    default: XorRect(FMouse.Press, FMouse.Current); break;
  }
}

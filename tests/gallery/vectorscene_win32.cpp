// The vector view over a public photo at fit zoom, with an object of every
// kind: a line with arrow heads, a shadowed box, a translucent ellipse, an
// arc, a framed picture, a rotated text, a text along a curve, a translucent
// text, a memo, a graduated ruler and a measuring one, a closed polyline, an
// angle gauge, a labelled line and a mask-filled box; the box is selected,
// so its grips show.
#include "ievect.h"
#include "imagingio.h"
#include "scenes.h"
#include "testdata.h"

namespace {

// Adds an object that starts as a copy of the view's template, so whatever a caller leaves unset
// keeps the template's value. The result is the index that GetShape, SetShapePictureIndex and
// SelectShape take.
std::int32_t AddObject(TImagingVect& View, TVectShapeKind Kind, std::int32_t X1, std::int32_t Y1, std::int32_t X2,
                       std::int32_t Y2) {
  TVectShapeRec Record = View.Template();
  Record.Kind = Kind;
  Record.X1 = X1;
  Record.Y1 = Y1;
  Record.X2 = X2;
  Record.Y2 = Y2;
  // The copy must not carry the template's picture index; AddShapes gives that index to the one
  // picture object afterwards.
  Record.PictureIndex = -1;
  return View.AddShape(Record);
}

// Each text is added first and then edited in place through its reference, which is finished with
// before the next object is added.
void AddTexts(TImagingVect& View) {
  TVectShapeRec& Rotated = *View.GetShape(AddObject(View, vskText, 150, 4, 222, 40));
  Rotated.Text = "Rotated";
  Rotated.Font->Height = -13;
  Rotated.Font->Weight = 700;
  // Tenths of a degree, as in a Windows logical font: 200 turns the text by 20 degrees.
  Rotated.Font->Escapement = 200;
  Rotated.LineColor = 0x00FFFF;
  Rotated.LineStyle = psClear;
  TVectShapeRec& Curved = *View.GetShape(AddObject(View, vskText, 8, 95, 110, 145));
  Curved.Text = "along a curve";
  Curved.Font->Height = -11;
  Curved.LineColor = 0xFFFFFF;
  Curved.LineStyle = psClear;
  // Fractions of the object's 102 by 50 box, with y running downwards: {0.5, 0.1} lands at about
  // (59, 100) and both ends at y 140, so the text arches upwards.
  Curved.TextPath = {{0, 0.9}, {0.25, 0.3}, {0.5, 0.1}, {0.75, 0.3}, {1, 0.9}};
  TVectShapeRec& Faint = *View.GetShape(AddObject(View, vskText, 120, 120, 225, 146));
  Faint.Text = "50% text";
  Faint.Font->Height = -16;
  Faint.Font->Weight = 700;
  Faint.LineColor = 0x000000;
  Faint.LineStyle = psClear;
  Faint.Opacity = 128;
  TVectShapeRec& Memo = *View.GetShape(AddObject(View, vskMemo, 150, 44, 222, 78));
  Memo.Text = "A memo wraps its words in the box";
  Memo.Font->Height = -9;
  Memo.FillColor = 0xE0FFFF;
  Memo.FillStyle = bsSolid;
  Memo.MemoBorderColor = 0x404040;
}

void AddMeasures(TImagingVect& View) {
  // At the 72 pixels per inch that BuildVectorScene sets, its 120 pixels are 120 / 72 * 2.54,
  // about 4.2 centimetres.
  TVectShapeRec& Graduated = *View.GetShape(AddObject(View, vskRuler, 10, 8, 130, 8));
  Graduated.RulerStyle = 0;
  Graduated.RulerUnit = ieuCENTIMETERS;
  Graduated.LineColor = 0xFFFFFF;
  Graduated.Font->Height = -8;
  // A slanted ruler, 100 across and 22 up: about 102.4 pixels, or 36 millimetres at 72 pixels per
  // inch.
  TVectShapeRec& Measuring = *View.GetShape(AddObject(View, vskRuler, 20, 82, 120, 60));
  Measuring.RulerStyle = 2;
  Measuring.RulerUnit = ieuMILLIMETERS;
  Measuring.LineColor = 0x00FFFF;
  Measuring.Font->Height = -9;
  // The middle point, (160, 112), is the vertex: one arm is level and the other rises 27 over 55,
  // which makes about 26 degrees.
  TVectShapeRec& Angle = *View.GetShape(AddObject(View, vskAngle, 150, 85, 215, 115));
  // Measured from the lower arm round to the upper one: the acute angle.
  Angle.AnglePoints = {TPoint{215, 112}, TPoint{160, 112}, TPoint{215, 85}};
  Angle.LineColor = 0xFF80FF;
  Angle.Font->Height = -9;
  TVectShapeRec& Labelled = *View.GetShape(AddObject(View, vskLabelLine, 100, 40, 135, 22));
  Labelled.Text = "Label";
  Labelled.Font->Height = -9;
  Labelled.LabelFrame = 2;
  Labelled.LabelFillColor = 0xC0FFC0;
}

void AddShapes(TImagingVect& View) {
  TVectShapeRec& Arrow = *View.GetShape(AddObject(View, vskLine, 12, 30, 90, 30));
  Arrow.LineColor = 0x0000FF;
  Arrow.LineWidth = 2;
  Arrow.StartHead = 1;
  Arrow.EndHead = 2;
  Arrow.HeadLength = 10;
  Arrow.HeadWidth = 8;
  Arrow.FillColor = 0x0000FF;
  Arrow.FillStyle = bsSolid;
  // The index is kept beside the reference because SelectShape needs it once all the shapes are
  // added.
  const std::int32_t Shadowed = AddObject(View, vskBox, 12, 40, 50, 70);
  TVectShapeRec& Box = *View.GetShape(Shadowed);
  Box.FillColor = 0xFFC080;
  Box.FillStyle = bsSolid;
  Box.Shadow.Enabled = true;
  Box.Shadow.ShiftX = 3;
  Box.Shadow.ShiftY = 3;
  // Overlaps the shadowed box from x 40 to 50, so its half opacity shows against another object as
  // well as the photo.
  TVectShapeRec& Ellipse = *View.GetShape(AddObject(View, vskEllipse, 40, 50, 80, 80));
  Ellipse.FillColor = 0x00FF00;
  Ellipse.FillStyle = bsSolid;
  Ellipse.Opacity = 128;
  TVectShapeRec& Arc = *View.GetShape(AddObject(View, vskArc, 85, 45, 115, 75));
  Arc.LineColor = 0xFFFF00;
  Arc.LineWidth = 2;
  Arc.ArcStart = 0;
  Arc.ArcEnd = 4;
  const std::int32_t Framed = AddObject(View, vskPicture, 120, 85, 145, 110);
  View.SetShapePictureIndex(Framed, View.Template().PictureIndex);
  View.GetShape(Framed)->PictureFrame = true;
  View.GetShape(Framed)->LineColor = 0xFFFFFF;
  TVectShapeRec& Polygon = *View.GetShape(AddObject(View, vskPolyline, 60, 100, 110, 125));
  // The points have their own coordinates, and PolyBounds is their extent. Fitting 40 by 20 to the
  // object's 50 by 25 box scales by 1.25, so {20, 0} falls at (85, 100).
  Polygon.PolyPoints = {{0, 10}, {20, 0}, {40, 8}, {30, 20}, {8, 18}};
  Polygon.PolyBounds = TRect{0, 0, 40, 20};
  Polygon.PolyClosed = true;
  Polygon.FillColor = 0xFF00FF;
  Polygon.FillStyle = bsDiagCross;
  TVectShapeRec& Mask = *View.GetShape(AddObject(View, vskBox, 180, 118, 222, 146));
  Mask.MaskFill = true;
  Mask.FillColor = 0x0000FF;
  View.SelectShape(Shadowed);
}

}  // namespace

TCustomForm* BuildVectorScene(TComponent* Owner) {
  auto* Form = new TForm(Owner);
  Form->SetCaption(L"Vector objects");
  Form->SetClientWidth(570);
  Form->SetClientHeight(453);
  auto* View = new TImagingVect(Form);
  View->SetParent(Form);
  View->SetAlign(alClient);
  View->HandleNeeded();
  View->GetIOCompanion().LoadImageFile(TestDataPath("jpeg-testimages", "testorig.jpg"));
  // Set after the photo is loaded, so that the rulers' lengths rest on these values whatever
  // density the file states.
  View->SetResolutionX(72);
  View->SetResolutionY(72);
  View->SetAutoFit(true);
  AddShapes(*View);
  AddTexts(*View);
  AddMeasures(*View);
  View->Update();
  return Form;
}

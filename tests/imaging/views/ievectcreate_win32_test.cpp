// Creating vector objects with the mouse in each creation mode, and
// measuring lengths, angles and the selection's outline and area.
#include <cmath>
#include <string>
#include <vector>

#include "iegeometry.h"
#include "memorystream.h"
#include "vectfixture_win32.h"

namespace {

using Handles = std::vector<std::int32_t>;

// The drag runs from bottom right to top left, so a kind that orders its corners can be told from
// one that keeps the drawn direction.
TEST_F(VectMouseTest, EachDragModeCreatesItsKindFromTheTemplate) {
  ShowImage(200, 150, 200);
  const struct {
    TVectInteractItem Mode;
    TVectShapeKind Kind;
  } Cases[] = {{viDrawLine, vskLine}, {viDrawLabelLine, vskLabelLine}, {viDrawRuler, vskRuler},
               {viDrawBox, vskBox},   {viDrawEllipse, vskEllipse},     {viDrawPicture, vskPicture},
               {viDrawText, vskText}, {viDrawMemo, vskMemo},           {viDrawCustom, vskCustom}};
  View->Template().LineColor = 0x123456;
  Handles NewObjects;
  View->OnNewObject = [&](TObject*, std::int32_t h) { NewObjects.push_back(h); };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(Case.Kind));
    View->VectInteract = VectInteractBit(Case.Mode);
    // Nothing is removed in the loop, so the count before the drag is also the handle of the
    // object it creates.
    const std::int32_t Count = View->ShapesCount();
    Drag(70, 60, 20, 30);
    ASSERT_EQ(View->ShapesCount(), Count + 1);
    const TVectShapeRec& Made = *View->GetShape(Count);
    EXPECT_EQ(Made.Kind, Case.Kind);
    EXPECT_EQ(Made.LineColor, 0x123456);
    // Lines keep the direction they were drawn in; other kinds are ordered.
    EXPECT_EQ(Corners(Made), (Made.KeepsCornerOrder() ? TRect{70, 60, 20, 30} : TRect{20, 30, 70, 60}));
    // The new object replaces the earlier selection instead of joining it.
    EXPECT_EQ(View->SelectedShapes(), Handles{Count});
    EXPECT_EQ(NewObjects.back(), Count);
  }
  // Checking the last handle in the loop would not notice an event raised twice for one object;
  // the total does.
  EXPECT_EQ(NewObjects.size(), std::size(Cases));
}

TEST_F(VectMouseTest, CtrlMakesSquaresAndStraightLinesAndAltKeepsThePicturesShape) {
  ShowImage(200, 150, 200);
  View->VectInteract = VectInteractBit(viDrawBox);
  Drag(20, 30, 70, 45, MK_CONTROL);
  // The drag is 50 wide and 15 high. Ctrl takes the width for both sides, so Y2 is 30 + 50 = 80.
  EXPECT_EQ(Corners(IEVectLastAdded), (TRect{20, 30, 70, 80}));
  View->VectInteract = VectInteractBit(viDrawLine);
  Drag(20, 30, 70, 40, MK_CONTROL);
  // The drag is 50 across and only 10 down, so the line snaps to level and Y2 returns to 30.
  EXPECT_EQ(Corners(IEVectLastAdded), (TRect{20, 30, 70, 30}));
  // The template's picture is the 64 x 64 stock icon.
  View->VectInteract = VectInteractBit(viDrawPicture);
  View->Template().KeepAspect = true;
  Drag(20, 30, 70, 45);
  // A square picture dragged 50 wide becomes 50 high, without Ctrl: the 15 dragged downwards are
  // ignored.
  EXPECT_EQ(Corners(IEVectLastAdded), (TRect{20, 30, 70, 80}));
}

TEST_F(VectMouseTest, AClickCreatesAnObjectOfTheTemplatesSize) {
  ShowImage(200, 150, 200);
  View->VectInteract = VectInteractBit(viDrawBox);
  Click(30, 40);
  // The template spans 64 pixels with inclusive corners, so the far corner is 30 + 63 = 93 and 40
  // + 63 = 103.
  EXPECT_EQ(Corners(0), (TRect{30, 40, 93, 103}));
  View->CreateCentred = true;
  Click(100, 100);
  // Centring 64 pixels on 100 starts at 100 - 31 = 69 and ends at 69 + 63 = 132; an even size has
  // no middle pixel, so one side is a pixel longer.
  EXPECT_EQ(Corners(1), (TRect{69, 69, 132, 132}));
  View->VectInteract = VectInteractBit(viDrawBox) | VectInteractBit(viDragOnly);
  Click(50, 50);
  EXPECT_EQ(View->ShapesCount(), 2) << "a plain click makes nothing in drag-only mode";
  // A template that cannot be sized is placed where the drag ends, at its size.
  View->VectInteract = VectInteractBit(viDrawBox);
  View->CreateCentred = false;
  View->Template().Flags &= ~VectShapeFlagBit(vsfSizeable);
  Drag(20, 30, 70, 60);
  // The release point becomes the top left corner, and 63 is added to each axis: 70 + 63 = 133 and
  // 60 + 63 = 123.
  EXPECT_EQ(Corners(2), (TRect{70, 60, 133, 123}));
}

TEST_F(VectMouseTest, AClickIgnoredInDragOnlyModeLeavesNothingToCreateLater) {
  ShowImage(200, 150, 100);
  View->VectInteract = VectInteractBit(viDrawBox) | VectInteractBit(viDragOnly);
  Click(50, 50);
  // Only the mode changes between the ignored click and the drag. A creation still pending from
  // the click would be completed by this drag.
  View->VectInteract = VectInteractBit(viSelectShapes);
  Drag(10, 10, 60, 60);
  EXPECT_EQ(View->ShapesCount(), 0) << "a drag in the selection mode creates nothing";
}

TEST_F(VectMouseTest, APolylineIsBuiltByClicksAndEndedByADoubleClick) {
  ShowImage(200, 150, 200);
  View->VectInteract = VectInteractBit(viDrawPolyline);
  Handles NewObjects;
  View->OnNewObject = [&](TObject*, std::int32_t h) { NewObjects.push_back(h); };
  Click(20, 20);
  Click(60, 20);
  // A click on the previous point adds nothing, which is why (60, 20) appears once in the points
  // below.
  Click(60, 20);
  EXPECT_EQ(View->ShapesCount(), 1) << "the polyline exists from its first point";
  // Building holds the handle of the polyline in progress, and -1 when there is none. Handle 0 is
  // valid, so it must not be tested as a truth value.
  EXPECT_EQ(View->MouseState().Building, 0);
  // A move without a button only previews the next segment; (60, 40) must not stay among the
  // points.
  Move(60, 40, 0);
  Click(60, 50);
  // The double click adds its own position as the last point and then ends the polyline.
  DoubleClick(30, 50);
  const TVectShapeRec& Polyline = *View->GetShape(0);
  EXPECT_EQ(Polyline.Kind, vskPolyline);
  EXPECT_EQ(Polyline.PolyPoints, (std::vector<TPoint>{{20, 20}, {60, 20}, {60, 50}, {30, 50}}));
  EXPECT_EQ(Corners(Polyline), (TRect{20, 20, 60, 50}));
  EXPECT_EQ(Polyline.PolyBounds, (TRect{20, 20, 60, 50}));
  EXPECT_EQ(View->SelectedShapes(), Handles{0});
  // The event comes once for the finished polyline, not once a click.
  EXPECT_EQ(NewObjects, Handles{0});
  EXPECT_EQ(View->MouseState().Building, -1);

  // Freehand: a point at every move, ended by the release.
  View->PolylineEndMode = 2;
  Down(20, 100);
  Move(30, 105);
  Move(40, 115);
  // The release is where the last move was, so it ends the line without a fourth point.
  Up(40, 115);
  EXPECT_EQ(View->GetShape(1)->PolyPoints, (std::vector<TPoint>{{20, 100}, {30, 105}, {40, 115}}));
  EXPECT_EQ(View->SelectedShapes(), Handles{1});
  EXPECT_EQ(NewObjects, (Handles{0, 1}));
}

TEST_F(VectMouseTest, ObjectsReadWhileAPolylineIsBuiltEndTheBuildingAndTheNextClicksStartAnew) {
  ShowImage(200, 150, 100);
  View->VectInteract = VectInteractBit(viDrawPolyline);
  Click(10, 10);
  ASSERT_EQ(View->MouseState().Building, 0);
  TMemoryStream NoObjects;
  // A view without objects writes a stream that is valid but empty, so reading it replaces the
  // objects with none.
  TImagingVect(nullptr).WriteObjectsStream(NoObjects);
  // Writing leaves the position at the end; the read has to start from the beginning.
  NoObjects.SetPosition(0);
  ASSERT_TRUE(View->ReadObjectsStream(NoObjects));
  // Left at 0, Building would name an object that no longer exists, and the next move or click
  // would use it.
  EXPECT_EQ(View->MouseState().Building, -1) << "the polyline went with the objects";
  Move(20, 20, 0);
  Click(30, 30);
  Click(40, 10);
  DoubleClick(40, 10);
  ASSERT_EQ(View->ShapesCount(), 1);
  // Just (30, 30) and (40, 10) count: the point from before the read is gone, and the double click
  // repeats the click before it.
  EXPECT_EQ(View->GetShape(0)->PolyPoints.size(), 2U);
}

TEST_F(VectMouseTest, ThreeClicksPlaceAnAngleThatMeasuresItsDegrees) {
  ShowImage(200, 150, 200);
  View->VectInteract = VectInteractBit(viDrawAngle);
  Handles NewObjects;
  View->OnNewObject = [&](TObject*, std::int32_t h) { NewObjects.push_back(h); };
  Click(60, 20);
  ASSERT_EQ(View->ShapesCount(), 1) << "the angle exists from its first click";
  // The two points still to be clicked hold the unplaced marker and are not counted.
  EXPECT_EQ(CountSetAnglePoints(View->GetShape(0)->AnglePoints), 1);
  Click(20, 60);
  // Ctrl puts the second arm level with the vertex.
  Click(80, 62, MK_CONTROL);
  const TVectShapeRec& Angle = *View->GetShape(0);
  EXPECT_EQ(Angle.Kind, vskAngle);
  // The clicks give the end of the first arm, the vertex and the end of the second arm, in that
  // order. Ctrl moved the last one from y 62 to the vertex's 60.
  EXPECT_EQ(Angle.AnglePoints, (std::array<TPoint, 3>{TPoint{60, 20}, TPoint{20, 60}, TPoint{80, 60}}));
  EXPECT_EQ(Corners(Angle), AngleBounds(Angle.AnglePoints));
  EXPECT_EQ(View->SelectedShapes(), Handles{0});
  EXPECT_EQ(NewObjects, Handles{0});
  const double Degrees = AngleAtVertex(60, 20, 20, 60, 80, 60) * 180 / 3.14159265358979323851L;
  // From the vertex (20, 60) one arm rises 40 over 40 and the other is level, which makes 45
  // degrees. Measured the other way round it would be 315, so the smaller of the two is compared.
  EXPECT_NEAR(std::min(Degrees, 360 - Degrees), 45, 1e-9);
}

TEST_F(VectMouseTest, ALengthIsMeasuredInTheViewsUnitAndMakesNoObject) {
  ShowImage(200, 150, 100);
  View->VectInteract = VectInteractBit(viMeasureLength);
  const TRect TemplateCorners = Corners(IEVectTemplate);
  std::vector<double> Ends;
  std::wstring Hint;
  View->OnDragLenEnd = [&](TObject*, double Value) { Ends.push_back(Value); };
  View->OnMeasureHint = [&](TObject*, std::wstring& Text, double) { Hint = Text; };
  // Both end pixels count: 3 by 4 pixels.
  Drag(10, 10, 12, 13);
  // The length is the diagonal of 3 by 4, which is 5.
  EXPECT_EQ(Hint, L"5.00 pixels");
  View->SetResolutionX(254);
  View->SetResolutionY(254);
  View->SetMUnit(ieuCENTIMETERS);
  Drag(10, 10, 12, 13);
  // At 254 pixels per inch a pixel is 0.01 cm, so the same drag gives 5 x 0.01.
  EXPECT_EQ(Hint, L"0.05 cm");
  View->SetUnitScale(2);
  Drag(10, 10, 12, 13);
  ASSERT_EQ(Ends.size(), 3u);
  EXPECT_DOUBLE_EQ(Ends[0], 5);
  // The event passes the unrounded value, while the hint's text has two decimals. The scale of 2
  // then doubles the 0.05 to 0.1.
  EXPECT_NEAR(Ends[1], 0.05, 1e-12);
  EXPECT_NEAR(Ends[2], 0.1, 1e-12);
  EXPECT_EQ(View->ShapesCount(), 0);
  EXPECT_EQ(View->Template().Kind, vskNone) << "measuring leaves the template as it was";
  EXPECT_EQ(Corners(IEVectTemplate), TemplateCorners);
}

TEST_F(VectMouseTest, APaintOverTheLengthHintDrawsItAgainUnlessTheDelayedFilterRepaintsSoon) {
  ShowImage(200, 150, 100);
  View->VectInteract = VectInteractBit(viMeasureLength);
  std::vector<std::wstring> Shown;
  View->OnMeasureHint = [&](TObject*, std::wstring& Text, double) { Shown.push_back(Text); };
  Down(10, 10);
  Move(12, 13);
  ASSERT_EQ(Shown, std::vector<std::wstring>{L"5.00 pixels"});
  // The button is still down, so the hint is showing and the paint has just covered it.
  View->Paint();
  EXPECT_EQ(Shown, (std::vector<std::wstring>{L"5.00 pixels", L"5.00 pixels"})) << "drawn again where it was";
  Up(12, 13);

  View->SetZoomPercent(200);
  View->SetZoomFilter(rfFastLinear);
  View->SetDelayZoomFilter(true);
  // The zoom changes once more after the filter and its delay are set; this change is what leaves
  // a filtered repaint pending.
  View->SetZoomPercent(300);
  ASSERT_TRUE(View->DelayedFilterPending());
  Shown.clear();
  Down(10, 10);
  Move(12, 13);
  ASSERT_EQ(Shown.size(), 1U);
  View->Paint();
  // Drawing the hint now would be wasted, since the pending repaint covers it again.
  EXPECT_EQ(Shown.size(), 1U) << "left to the filtered repaint";
  Up(12, 13);
}

TEST_F(VectMouseTest, TheSelectionsOutlineAndAreaAreMeasured) {
  ShowImage(200, 150, 100);
  View->SetSelectionBase(iesbBitmap);
  View->SelectRectangle(10, 10, 50, 40, 0);
  // The sides are the differences of the corners, 40 and 30, without an extra pixel: 2 x (40 + 30)
  // = 140 and 40 x 30 = 1200.
  EXPECT_DOUBLE_EQ(View->SelectionPerimeter(), 140);
  EXPECT_DOUBLE_EQ(View->SelectionArea(), 1200);
  View->SetResolutionX(254);
  View->SetResolutionY(254);
  View->SetMUnit(ieuCENTIMETERS);
  EXPECT_NEAR(View->SelectionPerimeter(), 1.4, 1e-12);
  // An area scales by both axes: 1200 x 0.01 x 0.01 = 0.12.
  EXPECT_NEAR(View->SelectionArea(), 0.12, 1e-12);
  // Two polygons: each closed at the separator or the end.
  View->SelectRectangle(60, 60, 80, 70, 1);
  // The second rectangle is 20 by 10 and adds 60 pixels of outline and 200 of area, so 0.6 to the
  // 1.4 and 0.02 to the 0.12. A segment joining the two polygons would make the sum larger.
  EXPECT_NEAR(View->SelectionPerimeter(), 2.0, 1e-12);
  EXPECT_NEAR(View->SelectionArea(), 0.14, 1e-12);
  // Without an outline the mask's pixels count.
  View->RemoveSelection();
  for (std::int32_t X = 5; X < 8; ++X) View->SelectionMask().WriteValue(X, 5, 1);
  // Three mask pixels of 0.0001 square centimetres each.
  EXPECT_NEAR(View->SelectionArea(), 0.0003, 1e-15);
}

// Dark pixels of the client area as the view renders it over its
// image (red 128), farther than Margin window pixels from the line Y = LineY.
std::int32_t DarkPixelsOffLine(TImagingVect& View, std::int32_t LineY, std::int32_t Margin) {
  TIEBitmap Painted;
  Painted.SetLocation(ieTBitmap);
  Painted.AllocatePixels(View.GetViewWidth(), View.GetViewHeight(), ie24RGB);
  View.RenderLayers(Painted, true, true, nullptr);
  const TIEBitmap& Image = *View.GetDisplayedBitmap();
  std::int32_t Dark = 0;
  // Only the part of the client area that the image covers is scanned, so the colour of the view's
  // background cannot add to the count.
  for (std::int32_t Y = View.BitmapToClientY(0); Y < View.BitmapToClientY(Image.GetHeight()); ++Y) {
    if (std::abs(Y - LineY) <= Margin) continue;
    // The limit of 64 is half the image's red of 128, so the bare image never counts and black
    // drawing does.
    for (std::int32_t X = View.BitmapToClientX(0); X < View.BitmapToClientX(Image.GetWidth()); ++X)
      if (Painted.GetPixelAsBGR(X, Y).r < 64) ++Dark;
  }
  return Dark;
}

TEST_F(VectMouseTest, RulersAndAnglesBeingCreatedAreDrawnWithTheirMeasure) {
  ShowImage(200, 150, 100);
  View->Template().LineColor = clBlack;
  View->Template().RulerStyle = 1;
  // The ruler and the angle's first arm lie on this row. Leaving it out means that only end marks,
  // text and the second arm can be counted.
  const std::int32_t LineY = View->BitmapToClientY(75);
  // The count starts at zero, so whatever is found later comes from the drawing.
  EXPECT_EQ(DarkPixelsOffLine(*View, LineY, 1), 0);
  View->VectInteract = VectInteractBit(viDrawRuler);
  Down(20, 75);
  Move(100, 75);
  Move(150, 75);
  EXPECT_GT(DarkPixelsOffLine(*View, LineY, 1), 20) << "the ruler's end marks and length";
  Up(150, 75);
  EXPECT_EQ(View->ShapesCount(), 1);

  View->RemoveAllShapes();
  // The object is removed first, so anything still dark would be left over from the drag itself.
  EXPECT_EQ(DarkPixelsOffLine(*View, LineY, 1), 0) << "the band goes with the release";
  View->VectInteract = VectInteractBit(viDrawAngle);
  Click(20, 75);
  Click(120, 75);
  // No button is down. With the vertex at (120, 75), the second arm follows the mouse straight up,
  // away from the row left out.
  Send(WM_MOUSEMOVE, 0, At(120, 10));
  EXPECT_GT(DarkPixelsOffLine(*View, LineY, 1), 20) << "the second arm, the arc and the degrees";
  EXPECT_EQ(View->ShapesCount(), 1) << "the angle is built until the third click";
}

}  // namespace

// Picking, selecting, moving and resizing vector objects and editing
// polyline points, by real mouse messages to the vector view.
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "ievectcustomparts.h"
#include "imagingproc.h"
#include "vectfixture_win32.h"

namespace {

using Handles = std::vector<std::int32_t>;

// Both boxes have the same corners, so each is at distance 0 from the click and only the drawing
// order can decide between them. The one added later lies above and wins.
TEST_F(VectMouseTest, TheUpperOfTwoEquallyNearObjectsIsPicked) {
  ShowImage(200, 150, 100);
  const std::int32_t Lower = AddObject(vskBox, 20, 20, 60, 60);
  const std::int32_t Upper = AddObject(vskBox, 20, 20, 60, 60);
  View->VectInteract = VectInteractBit(viSelectShapes);
  Click(40, 20);
  EXPECT_EQ(View->SelectedShapes(), Handles{Upper});
  // FindShapeAt answers through Distance as well as by its result. Starting at -1 shows that the 0
  // checked below was written by the call.
  double Distance = -1;
  EXPECT_EQ(View->FindShapeAt(40, 20, true, Distance), Upper);
  EXPECT_EQ(Distance, 0);
  EXPECT_NE(Lower, Upper);

  // Nearer than the tolerance (in window pixels) or nothing.
  View->PickTolerance = 5;
  // The point (40, 30) is inside the box but 10 pixels from its top edge at y = 20, more than the
  // tolerance of 5, so being inside is not enough here. The next point is 4 away and is picked.
  // IEVectAllObjects is also the answer for no hit.
  EXPECT_EQ(View->FindShapeAt(40, 30, true, Distance), IEVectAllObjects);
  EXPECT_EQ(View->FindShapeAt(40, 24, true, Distance), Upper);
}

// The object of no kind is added last and spans the whole bitmap, so it would win by drawing order
// if it took part at all. The box must be found instead, at distance 2, because the point's y = 22
// is 2 below its top edge at y = 20.
TEST_F(VectMouseTest, AnObjectOfNoKindIsNeverPicked) {
  ShowImage(200, 150, 100);
  const std::int32_t Box = AddObject(vskBox, 20, 20, 60, 60);
  // It draws nothing; its distance of -1 must not beat every real object.
  AddObject(vskNone, 0, 0, 199, 149);
  double Distance = -1;
  EXPECT_EQ(View->FindShapeAt(40, 22, false, Distance), Box);
  EXPECT_EQ(Distance, 2);
}

// Five clicks run against one selection, and three event logs collected on the way are compared at
// the end. The order of the clicks matters, since each starts from the selection the one before it
// left.
TEST_F(VectMouseTest, ClicksSelectAndShiftClicksToggle) {
  ShowImage(200, 150, 100);
  const std::int32_t A = AddObject(vskBox, 10, 10, 40, 40);
  const std::int32_t B = AddObject(vskBox, 100, 10, 130, 40);
  View->VectInteract = VectInteractBit(viSelectShapes);
  View->PickTolerance = 3;
  Handles Selected;
  Handles Deselected;
  Handles Clicked;
  View->OnUserSelectObject = [&](TObject*, std::int32_t h) { Selected.push_back(h); };
  View->OnUserDeselectObject = [&](TObject*, std::int32_t h) { Deselected.push_back(h); };
  View->OnObjectClick = [&](TObject*, std::int32_t h) { Clicked.push_back(h); };

  // (17, 10) is on the top edge of A, between the corner at x = 10 and the middle at x = 25, so it
  // stays clear of the places where a selected box has its grips. (107, 10) is the same spot on B.
  Click(17, 10);
  Click(107, 10, MK_SHIFT);
  EXPECT_EQ(View->SelectedShapes(), (Handles{A, B}));
  Click(17, 10, MK_SHIFT);
  EXPECT_EQ(View->SelectedShapes(), Handles{B});
  // Nothing lies near (70, 100), so a plain click there drops B, the last selected object.
  Click(70, 100);
  EXPECT_TRUE(View->SelectedShapes().empty());
  EXPECT_EQ(Selected, (Handles{A, B}));
  // A went by the Shift click and B by the click on the empty place.
  EXPECT_EQ(Deselected, (Handles{A, B}));
  // A Shift click that deselects still counts as a click on the object, hence the second A. The
  // click on the empty place reports no object.
  EXPECT_EQ(Clicked, (Handles{A, B, A}));
}

TEST_F(VectMouseTest, ASelectionIsDraggedAsAWholeAndAClickKeepsOnlyTheClickedObject) {
  ShowImage(200, 150, 200);
  const std::int32_t A = AddObject(vskBox, 10, 10, 40, 40);
  const std::int32_t B = AddObject(vskBox, 100, 10, 130, 40);
  View->VectInteract = VectInteractBit(viSelectShapes);
  View->SelectShape(A);
  View->SelectShape(B);
  struct Step {
    std::int32_t Object, Grip, DX, DY;
    bool operator==(const Step&) const = default;
  };
  std::vector<Step> Steps;
  // DX and DY come by reference, so a handler could change the step. This one only records it.
  View->OnObjectMoveResize = [&](TObject*, std::int32_t h, std::int32_t Grip, std::int32_t& DX, std::int32_t& DY) {
    Steps.push_back({h, Grip, DX, DY});
  };
  // The press is on the left edge of A, between its corner at y = 10 and its middle at y = 25, so
  // it moves instead of resizing. The total of (10, 15) arrives as two mouse moves, (5, 7) and
  // then (5, 8), and each is reported once per selected object.
  Drag(10, 15, 20, 30);
  EXPECT_EQ(View->SelectedShapes(), (Handles{A, B})) << "the press on a selected object left the selection";
  EXPECT_EQ(Corners(A), (TRect{20, 25, 50, 55}));
  EXPECT_EQ(Corners(B), (TRect{110, 25, 140, 55}));
  EXPECT_EQ(Steps, (std::vector<Step>{{A, vgMove, 5, 7}, {B, vgMove, 5, 7}, {A, vgMove, 5, 8}, {B, vgMove, 5, 8}}));

  // A now starts at (20, 25), so this is its left edge again. At the press the view can't know yet
  // whether a drag of both objects follows, so narrowing the selection to A waits for the release.
  Down(20, 30);
  EXPECT_TRUE(View->MouseState().SelectionDeferred);
  EXPECT_EQ(View->MouseState().Grip, vgMove);
  Up(20, 30);
  EXPECT_EQ(View->SelectedShapes(), Handles{A});
}

TEST_F(VectMouseTest, ObjectsStayInsideUnlessAllowedAndTheMoveEventCanChangeTheStep) {
  ShowImage(200, 150, 100);
  const std::int32_t A = AddObject(vskBox, 10, 100, 40, 140);
  View->VectInteract = VectInteractBit(viSelectShapes);
  View->AllowMoveOutside = false;
  Click(10, 110);
  // The bottom edge at 140 would go down by 39 to 179, past the last row, 149. Even the first half
  // of the drag, 19 pixels, would reach 159. The step is refused as a whole: the box does not
  // slide on to the border.
  Drag(10, 110, 10, 149);
  EXPECT_EQ(Corners(A), (TRect{10, 100, 40, 140})) << "the move would leave the bitmap";
  // The values the handler leaves in DX and DY are the ones applied. The drag of (10, 10)
  // therefore becomes (20, 0), taking the left edge from 10 to 30 and leaving the top at 100.
  View->OnObjectMoveResize = [](TObject*, std::int32_t, std::int32_t, std::int32_t& DX, std::int32_t& DY) {
    DX *= 2;
    DY = 0;
  };
  Drag(10, 110, 20, 120);
  EXPECT_EQ(Corners(A), (TRect{30, 100, 60, 140}));
}

// One grip with its hover cursor and the corners expected after the same drag, once for a box that
// may change its proportions and once for one that keeps them.
struct GripCase {
  TVectGrip Grip;
  TPoint At;  // bitmap point of the grip on the box (40, 30) - (100, 70)
  TCursor Cursor;
  TRect Free;
  TRect KeepingAspect;
};

// With the aspect kept, a corner grip follows the mouse across and derives the height from the new
// width. For vgCorner1 the width goes from 60 to 54, so the height is 54 * 2 / 3 = 36 and the top
// is 70 - 36 = 34. For vgTopRight the width grows to 66 and the height to 44, so the top rises to
// 26 although the mouse went down. Side grips change one dimension and ignore the aspect.
TEST_F(VectMouseTest, EveryGripResizesWithAndWithoutKeepingTheAspect) {
  ShowImage(200, 150, 200);
  const std::int32_t Box = AddObject(vskBox, 40, 30, 100, 70);
  View->VectInteract = VectInteractBit(viSelectShapes);
  View->SelectShape(Box);
  // Each grip dragged by (6, 8) bitmap pixels; the 60 x 40 box keeps 3:2 by its corners.
  const GripCase Cases[] = {
      {vgCorner1, {40, 30}, 1786, {46, 38, 100, 70}, {46, 34, 100, 70}},
      {vgCorner2, {100, 70}, 1786, {40, 30, 106, 78}, {40, 30, 106, 74}},
      {vgTopRight, {100, 30}, 1788, {40, 38, 106, 70}, {40, 26, 106, 70}},
      {vgBottomLeft, {40, 70}, 1788, {46, 30, 100, 78}, {46, 30, 100, 66}},
      {vgLeftSide, {40, 50}, 1789, {46, 30, 100, 70}, {46, 30, 100, 70}},
      {vgRightSide, {100, 50}, 1789, {40, 30, 106, 70}, {40, 30, 106, 70}},
      {vgTopSide, {70, 30}, 1787, {40, 38, 100, 70}, {40, 38, 100, 70}},
      {vgBottomSide, {70, 70}, 1787, {40, 30, 100, 78}, {40, 30, 100, 78}},
  };
  for (const bool Keep : {false, true}) {
    View->GetShape(Box)->KeepAspect = Keep;
    for (const GripCase& Case : Cases) {
      SCOPED_TRACE(testing::Message() << "grip " << int(Case.Grip) << (Keep ? " keeping the aspect" : ""));
      // The corners are put back by hand before each case, since the drag of the previous one
      // changed them and the expected values all start from the same box.
      TVectShapeRec& Record = *View->GetShape(Box);
      Record.X1 = 40;
      Record.Y1 = 30;
      Record.X2 = 100;
      Record.Y2 = 70;
      // A move without a button held is what sets the cursor for the grip under the mouse.
      Move(Case.At.X, Case.At.Y, 0);
      EXPECT_EQ(View->Cursor(), Case.Cursor);
      // GripAt takes window coordinates, so the bitmap point is converted first.
      EXPECT_EQ(View->GripAt(View->BitmapToClientX(Case.At.X), View->BitmapToClientY(Case.At.Y)), Case.Grip);
      Drag(Case.At.X, Case.At.Y, Case.At.X + 6, Case.At.Y + 8);
      EXPECT_EQ(Corners(Box), Keep ? Case.KeepingAspect : Case.Free);
      EXPECT_EQ(View->SelectedShapes(), Handles{Box});
    }
  }
}

// An angle is shaped by its three points, so its grips are those points and not the corners of a
// box.
TEST_F(VectMouseTest, AnglePointsAreDraggedAndObjectsOfFixedSizeMoveByAnyGrip) {
  ShowImage(200, 150, 200);
  TVectShapeRec Record = VectShape(vskAngle, 0, 0, 0, 0);
  Record.AnglePoints = {TPoint{60, 20}, TPoint{20, 60}, TPoint{80, 60}};
  const std::int32_t Angle = View->AddShape(Record);
  View->VectInteract = VectInteractBit(viSelectShapes);
  View->SelectShape(Angle);
  // (20, 60) is the second point. Only it may follow the mouse; the two others must stay as they
  // were.
  Drag(20, 60, 30, 50);
  EXPECT_EQ(View->GetShape(Angle)->AnglePoints,
            (std::array<TPoint, 3>{TPoint{60, 20}, TPoint{30, 50}, TPoint{80, 60}}));
  EXPECT_EQ(View->GripAt(View->BitmapToClientX(80), View->BitmapToClientY(60)), vgAnglePoint3);

  const std::int32_t Fixed = AddObject(vskBox, 100, 20, 140, 50);
  // Without vsfSizeable, the corner at (140, 50), which would resize an ordinary box, must act as
  // a move grip. The drag then shifts both corners by 10 and the size stays 40 x 30.
  View->GetShape(Fixed)->Flags &= ~VectShapeFlagBit(vsfSizeable);
  // The angle is still selected and would otherwise be dragged along with the box.
  View->DeselectAll();
  View->SelectShape(Fixed);
  EXPECT_EQ(View->GripAt(View->BitmapToClientX(140), View->BitmapToClientY(50)), vgMove);
  Drag(140, 50, 150, 60);
  EXPECT_EQ(Corners(Fixed), (TRect{110, 30, 150, 60}));
}

// The bottom right corner is pulled past the fixed one at (40, 30) to (20, 10). Unordered, the
// record would hold 40, 30, 20, 10; it must end with X1 <= X2 and Y1 <= Y2.
TEST_F(VectMouseTest, CornersAreOrderedWhenADragCrossesThem) {
  ShowImage(200, 150, 100);
  const std::int32_t Box = AddObject(vskBox, 40, 30, 100, 70);
  View->VectInteract = VectInteractBit(viSelectShapes);
  View->SelectShape(Box);
  Drag(100, 70, 20, 10);
  EXPECT_EQ(Corners(Box), (TRect{20, 10, 40, 30}));
}

// The press at (5, 5) is 5 away from the nearest corner in each direction, beyond the tolerance of
// 3, so it opens a band instead of picking A. The band up to (45, 45) encloses A, while the second
// box starts at x = 100.
TEST_F(VectMouseTest, RubberBandSelectsWhatLiesInsideAndChangesNoObject) {
  ShowImage(200, 150, 100);
  const std::int32_t A = AddObject(vskBox, 10, 10, 40, 40);
  AddObject(vskBox, 100, 10, 130, 40);
  View->VectInteract = VectInteractBit(viSelectShapes);
  View->PickTolerance = 3;
  std::int32_t Changes = 0;
  View->OnVectorialChanged = [&](TObject*) { ++Changes; };
  Drag(5, 5, 45, 45);
  EXPECT_EQ(View->SelectedShapes(), Handles{A});
  EXPECT_EQ(Changes, 0) << "selecting is no change of the objects";
}

// One polyline goes through insertion, dragging and deletion in turn, so every step depends on the
// points the one before it left.
TEST_F(VectMouseTest, PolylinePointsAreInsertedDraggedAndDeleted) {
  ShowImage(200, 150, 200);
  TVectShapeRec Record;
  Record.Kind = vskPolyline;
  Record.PolyPoints = {{20, 20}, {80, 20}, {80, 60}};
  // The bounds equal the corners set below, so the points and the object's box describe the same
  // place and size.
  Record.PolyBounds = {20, 20, 80, 60};
  Record.X1 = 20;
  Record.Y1 = 20;
  Record.X2 = 80;
  Record.Y2 = 60;
  const std::int32_t Polyline = View->AddShape(Record);
  View->SelectShape(Polyline);
  View->VectInteract = VectInteractBit(viEditPolyline);
  std::int32_t Changes = 0;
  View->OnVectorialChanged = [&](TObject*) { ++Changes; };
  // This is a reference into the stored record, so each check below sees the points as the last
  // edit left them.
  const std::vector<TPoint>& Points = View->GetShape(Polyline)->PolyPoints;
  // Vertices and segments are found by where the polyline was last placed on the screen. This has
  // to be repeated after an edit before the mouse can find the new points.
  PlacePolylineOnScreen(Polyline);

  Move(50, 20, 0);
  EXPECT_EQ(View->Cursor(), 1791) << "over a segment";
  // The click is on the segment from (20, 20) to (80, 20), so the new point goes between those
  // two, at index 1. Press and release together count as one change.
  Click(50, 20);
  EXPECT_EQ(Points, (std::vector<TPoint>{{20, 20}, {50, 20}, {80, 20}, {80, 60}}));
  EXPECT_EQ(Changes, 1);

  PlacePolylineOnScreen(Polyline);
  Move(80, 20, 0);
  EXPECT_EQ(View->Cursor(), 1790) << "over a vertex";
  // After the insertion the vertex at (80, 20) has index 2. Moving it to x = 90 must also widen
  // the object's corners, from 80 to 90.
  Drag(80, 20, 90, 25);
  EXPECT_EQ(Points[2], (TPoint{90, 25}));
  EXPECT_EQ(Corners(Polyline), (TRect{20, 20, 90, 60}));

  PlacePolylineOnScreen(Polyline);
  Move(50, 20, MK_CONTROL);
  EXPECT_EQ(View->Cursor(), 1792) << "a vertex that Ctrl deletes";
  Click(50, 20, MK_CONTROL);
  EXPECT_EQ(Points, (std::vector<TPoint>{{20, 20}, {90, 25}, {80, 60}}));
  // Until it is drawn again, the place of the point that went holds nothing.
  Down(80, 60);
  // When the polyline was last placed, (80, 60) was vertex 3. After the deletion only the indices
  // 0 to 2 exist, so the press must hold no vertex, and the move that follows must change no
  // point.
  EXPECT_EQ(View->MouseState().HeldVertex, -1);
  Move(85, 65);
  Up(85, 65);
  EXPECT_EQ(Points, (std::vector<TPoint>{{20, 20}, {90, 25}, {80, 60}}));
  PlacePolylineOnScreen(Polyline);
  // This deletion takes the polyline from three points to two. The next one is tried on a polyline
  // of two points and must be refused.
  Click(20, 20, MK_CONTROL);
  PlacePolylineOnScreen(Polyline);
  Click(90, 25, MK_CONTROL);
  EXPECT_EQ(Points, (std::vector<TPoint>{{90, 25}, {80, 60}})) << "two points stay";
}

// The snapshot is put off until something is about to change, so a press alone must not add an
// undo step that would restore the same objects.
TEST_F(VectMouseTest, APressThatChangesNothingTakesNoUndoSnapshot) {
  ShowImage(200, 150, 100);
  const std::int32_t A = AddObject(vskBox, 10, 10, 40, 40);
  View->VectInteract = VectInteractBit(viSelectShapes);
  View->PickTolerance = 3;
  View->ObjAutoUndo = true;
  View->ObjUndoMode = ieumShared;
  std::vector<TIEUndoSource> Snapshots;
  View->SetOnSaveUndo([&](TObject*, TIEUndoSource Source) { Snapshots.push_back(Source); });
  Click(100, 100);
  Click(17, 10);
  EXPECT_TRUE(Snapshots.empty()) << "clicks that only select";
  // The drag sends more than one move but may store a single snapshot, so that one undo takes back
  // the whole drag.
  Drag(17, 10, 37, 30);
  EXPECT_EQ(Snapshots, std::vector<TIEUndoSource>{ieuObject}) << "one before the first change of the drag";
  EXPECT_EQ(Corners(A), (TRect{30, 30, 60, 60}));
}

// Each snapshot holds the objects as they were before an edit. The list keeps the newest ones up
// to ObjUndoLimit, with the oldest at index 0.
TEST_F(VectMouseTest, TheViewsOwnUndoListKeepsTheObjectsBeforeEachEditUpToItsLimit) {
  ShowImage(200, 150, 100);
  AddObject(vskBox, 10, 10, 40, 40);
  View->VectInteract = VectInteractBit(viSelectShapes);
  View->PickTolerance = 3;
  View->ObjAutoUndo = true;
  View->ObjUndoLimit = 3;
  std::vector<TIEUndoSource> Snapshots;
  View->SetOnSaveUndo([&](TObject*, TIEUndoSource Source) { Snapshots.push_back(Source); });
  Click(100, 100);
  EXPECT_EQ(View->ShapesUndoCount(), 0) << "a click that changes nothing";
  // Each drag moves the box 10 to the right, so the next press has to start 10 further on to hit
  // the same spot of its top edge. The left edge is at 10, 20, 30 and 40 before the four drags and
  // at 50 after them.
  for (std::int32_t Step = 0; Step < 4; ++Step) Drag(17 + 10 * Step, 10, 27 + 10 * Step, 10);
  EXPECT_EQ(Snapshots, std::vector<TIEUndoSource>(4, ieuObject));
  ASSERT_EQ(View->ShapesUndoCount(), 3) << "the fourth snapshot drops the oldest";
  // The object is looked up by drawing order on every call, because reading a stream replaces the
  // objects.
  auto OnlyObject = [&] { return Corners(View->ZOrder().at(0)); };
  EXPECT_EQ(OnlyObject(), (TRect{50, 10, 80, 40}));
  for (std::int32_t Index = 0; Index < 3; ++Index) {
    ASSERT_TRUE(View->ReadObjectsStream(View->ShapesUndo(Index)));
    // The snapshot with the left edge at 10 was dropped, so index 0 holds 20, index 1 holds 30 and
    // index 2 holds 40.
    EXPECT_EQ(OnlyObject(), (TRect{20 + 10 * Index, 10, 50 + 10 * Index, 40})) << Index;
  }
  EXPECT_THROW(View->ShapesUndo(3), EListError);

  View->ObjUndoLimit = 0;
  View->RemoveAllShapes();
  EXPECT_EQ(View->ShapesUndoCount(), 3) << "a limit of 0 stores nothing";
  // The objects were removed without a snapshot, so the box is read back from the newest stored
  // one, with its left edge at 40.
  ASSERT_TRUE(View->ReadObjectsStream(View->ShapesUndo(2)));
  View->ObjUndoLimit = 1;
  // The limit is now 1, so storing this snapshot must also drop the three older ones.
  View->RemoveAllShapes();
  ASSERT_EQ(View->ShapesUndoCount(), 1);
  EXPECT_TRUE(View->ZOrder().empty());
  ASSERT_TRUE(View->ReadObjectsStream(View->ShapesUndo(0)));
  EXPECT_EQ(OnlyObject(), (TRect{40, 10, 70, 40})) << "removing every object can be undone";
}

// Here the snapshots go to the undo of the processing companion. Moving, resizing and drawing are
// each undone and redone there.
TEST_F(VectMouseTest, EditsOfTheMouseAreUndoneAndRedoneThroughTheProcessingUndo) {
  ShowImage(200, 150, 100);
  AddObject(vskBox, 10, 10, 40, 40);
  View->PickTolerance = 3;
  View->ObjAutoUndo = true;
  View->ObjUndoMode = ieumShared;
  TImagingProc& Proc = View->GetProcCompanion();
  auto Objects = [&] {
    std::vector<TRect> Boxes;
    for (const std::int32_t Handle : View->ZOrder()) Boxes.push_back(Corners(Handle));
    return Boxes;
  };
  // Ending with a redo leaves the objects as after the edit, so the next edit can build on them.
  auto UndoAndRedo = [&](const std::vector<TRect>& Before, const std::vector<TRect>& After) {
    EXPECT_EQ(Objects(), After);
    Proc.Undo(true);
    EXPECT_EQ(Objects(), Before) << "undone";
    Proc.Redo();
    EXPECT_EQ(Objects(), After) << "redone";
  };

  View->VectInteract = VectInteractBit(viSelectShapes);
  Drag(17, 10, 37, 30);
  UndoAndRedo({{10, 10, 40, 40}}, {{30, 30, 60, 60}});
  // The handle is fetched afresh, since undo and redo have restored the objects in between. (60,
  // 60) is then the bottom right grip, and the drag resizes by (10, 20).
  View->SelectShape(View->ZOrder().at(0));
  Drag(60, 60, 70, 80);
  UndoAndRedo({{30, 30, 60, 60}}, {{30, 30, 70, 80}});
  View->VectInteract = VectInteractBit(viDrawBox);
  View->EditNewText = false;
  Drag(100, 100, 120, 110);
  UndoAndRedo({{30, 30, 70, 80}}, {{30, 30, 70, 80}, {100, 100, 120, 110}});
}

// Writes down what the view tells it, as "what handle [x y]".
class TRecordingPart : public TVectCustomPart {
 public:
  // The log is shared, not owned: clones made when a record is copied write into the same list
  // that the test reads.
  explicit TRecordingPart(std::shared_ptr<std::vector<std::string>> Log) : Log(std::move(Log)) {}
  std::unique_ptr<TVectCustomPart> Clone() const override { return std::make_unique<TRecordingPart>(*this); }
  void MouseDown(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) override {
    Note("down", X, Y, Button, Shift);
  }
  void MouseUp(TMouseButton Button, TShiftState Shift, std::int32_t X, std::int32_t Y) override {
    Note("up", X, Y, Button, Shift);
  }
  void MouseMove(TShiftState Shift, std::int32_t X, std::int32_t Y) override { Note("move", X, Y, 0, Shift); }
  void MouseEnter() override { Log->push_back("enter " + std::to_string(Handle)); }
  void MouseLeave() override { Log->push_back("leave " + std::to_string(Handle)); }
  void KeyDown(std::uint16_t Key, TShiftState Shift) override {
    Log->push_back("key " + std::to_string(Handle) + " " + std::to_string(Key) + " " + std::to_string(Shift));
  }

 private:
  void Note(const char* What, std::int32_t X, std::int32_t Y, std::int32_t Button, TShiftState Shift) {
    Log->push_back(std::string(What) + " " + std::to_string(Handle) + " " + std::to_string(X) + " " +
                   std::to_string(Y) + " " + std::to_string(Button) + " " + std::to_string(Shift));
  }

  std::shared_ptr<std::vector<std::string>> Log;
};

// Registers the recording part and gives every test a log that all parts write to. Tests compare
// that log with lines built by Heard.
class VectCustomPartMouseTest : public VectMouseTest {
 protected:
  void SetUp() override {
    VectMouseTest::SetUp();
    CreateCustomPartRegistry();
    // The factory captures the shared pointer itself, not the fixture, so each part it makes holds
    // the log on its own.
    RegisterVectCustomPartClass("recording part", typeid(TRecordingPart),
                                [Log = Log] { return std::make_unique<TRecordingPart>(Log); });
    ShowImage(200, 150, 100);
    View->VectInteract = VectInteractBit(viSelectShapes);
  }

  void TearDown() override {
    CreateCustomPartRegistry();
    VectMouseTest::TearDown();
  }

  std::int32_t AddCustom(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
    // AddShape copies the record and clones its part. The part that hears the mouse is therefore
    // the clone, not the one created here.
    TVectShapeRec Record = VectShape(vskCustom, X1, Y1, X2, Y2);
    Record.CustomPart.Reset(CreateCustomPartByName("recording part"));
    return View->AddShape(Record);
  }

  // What the part of hobj hears at a bitmap point, in window pixels.
  std::string Heard(const char* What, std::int32_t hobj, std::int32_t BX, std::int32_t BY, std::int32_t Button = 0,
                    TShiftState Shift = 0) const {
    // The fields and their order have to match TRecordingPart::Note exactly, as the tests compare
    // whole strings.
    return std::string(What) + " " + std::to_string(hobj) + " " + std::to_string(View->BitmapToClientX(BX)) + " " +
           std::to_string(View->BitmapToClientY(BY)) + " " + std::to_string(Button) + " " + std::to_string(Shift);
  }

  // Taking the log also empties it, so each check sees just the events since the previous one.
  std::vector<std::string> TakeLog() { return std::exchange(*Log, {}); }

  std::shared_ptr<std::vector<std::string>> Log = std::make_shared<std::vector<std::string>>();
};

// A and B are the first objects added, so their handles are 0 and 1. A ends at x = 80 and B starts
// at 81, which lets the mouse cross without touching empty ground.
TEST_F(VectCustomPartMouseTest, PartsHearTheMouseEnterMoveOverAndLeaveTheirObjects) {
  const std::int32_t A = AddCustom(40, 40, 80, 70);
  const std::int32_t B = AddCustom(81, 40, 120, 70);
  AddObject(vskBox, 10, 100, 30, 120);
  Move(20, 20, 0);
  EXPECT_EQ(TakeLog(), std::vector<std::string>{}) << "nothing under the mouse";
  Move(50, 50, MK_SHIFT);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"enter 0", Heard("move", A, 50, 50, 0, ShiftBit(ssShift))}));
  Move(60, 55, 0);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{Heard("move", A, 60, 55)}));
  // The old part must hear the leave before the new one hears the enter, and the move comes last.
  Move(100, 55, 0);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"leave 0", "enter 1", Heard("move", B, 100, 55)}))
      << "from one object straight onto the next";
  Move(20, 110, 0);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"leave 1"})) << "onto an object of another kind";
  Move(81, 20, 0);
  EXPECT_EQ(TakeLog(), std::vector<std::string>{}) << "near, but not on, an object";
}

// Presses and releases go to the part under the mouse at that moment, whereas keys go to the part
// of the only selected object.
TEST_F(VectCustomPartMouseTest, PartsHearPressesAndReleasesOnTheirObjectsAndTheKeysWhileSelectedAlone) {
  const std::int32_t A = AddCustom(40, 40, 80, 70);
  const std::int32_t Box = AddObject(vskBox, 100, 40, 140, 70);
  // The press reports ssLeft because the button is down then; on release it is no longer held, so
  // the shift state is 0.
  Down(50, 50);
  Up(50, 50);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{Heard("down", A, 50, 50, mbLeft, ShiftBit(ssLeft)),
                                                 Heard("up", A, 50, 50, mbLeft, 0)}));
  ASSERT_EQ(View->SelectedShapes(), Handles{A});
  Send(WM_RBUTTONDOWN, MK_RBUTTON, At(60, 60));
  Send(WM_RBUTTONUP, 0, At(60, 60));
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{Heard("up", A, 60, 60, mbRight, 0)}))
      << "only the left button presses, any button releases";
  Down(120, 55);
  Up(50, 50);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{Heard("up", A, 50, 50, mbLeft, 0)})) << "pressed elsewhere";

  View->DeselectAll();
  View->SelectShape(A);
  Send(WM_KEYDOWN, 'A', 1);
  // WM_KEYDOWN carries the key but not the modifiers, so Ctrl has to be set in the thread's
  // keyboard state. The high bit, 0x80, marks a key as down, and it is cleared again before the
  // next key is sent.
  BYTE Keys[256] = {};
  GetKeyboardState(Keys);
  Keys[VK_CONTROL] = 0x80;
  SetKeyboardState(Keys);
  Send(WM_KEYDOWN, 'B', 1);
  Keys[VK_CONTROL] = 0;
  SetKeyboardState(Keys);
  EXPECT_EQ(TakeLog(), (std::vector<std::string>{"key 0 65 0", "key 0 66 " + std::to_string(ShiftBit(ssCtrl))}));
  View->SelectShape(Box);
  Send(WM_KEYDOWN, 'C', 1);
  EXPECT_EQ(TakeLog(), std::vector<std::string>{}) << "not while another object is selected too";
}

}  // namespace

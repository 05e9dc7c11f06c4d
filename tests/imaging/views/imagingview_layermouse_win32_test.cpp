// Layers moved, resized and turned by synthesized mouse messages, the cursors
// over them, the selection zoom and scrolling by merely moving the mouse.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "ielayer.h"
#include "imagingproc.h"
#include "viewfixture_win32.h"

namespace {

using TNotice = std::pair<std::int32_t, TIELayerEvent>;

// Drives a view window with button and move messages and reads the outcome from its layers,
// cursor, hint, zoom and origin. ShowImage comes first, because it fixes the client size and zoom
// that the expected numbers rest on. Layers are then added if needed, a mouse mode is set and the
// messages are sent. Layer notices gather in Notices in order of arrival, so a test that compares
// them case by case empties it before each case. The mouse finds layers where they were last
// drawn, so the helpers that change the image or a layer also redraw.
class LayerMouseTest : public ViewTest {
 protected:
  // A view of exactly 400 x 300 pixels without border or bars, showing a
  // W x H gradient at Zoom.
  void ShowImage(std::int32_t W, std::int32_t H, double Zoom) {
    View->SetBorderStyle(bsNone);
    View->SetScrollBars(ssNone);
    SetClientSize(400, 300);
    ShowGradient(W, H);
    View->SetZoomPercent(Zoom);
    Redraw();
    // Hooked up after the first drawing, so that showing the image for the first time leaves
    // nothing in Notices.
    View->OnLayerNotify = [this](TObject*, std::int32_t Layer, TIELayerEvent Event) {
      Notices.emplace_back(Layer, Event);
    };
  }

  // Adds a W x H layer at (Left, Top), current, and draws the view so that
  // every layer knows where it is.
  void AddLayerAt(std::int32_t Left, std::int32_t Top, std::int32_t W, std::int32_t H) {
    View->AddLayer();
    // AddLayer makes the new layer current, so the displayed bitmap here is the new layer's, not
    // the background image's.
    View->GetDisplayedBitmap()->AllocatePixels(W, H, ie24RGB);
    View->GetDisplayedBitmap()->FillAll(128);
    PlaceLayer(Left, Top);
  }

  // Resets the current layer through its fields, clearing size overrides and rotation too. Cases
  // in a loop therefore all start from the bitmap's own size and angle 0, whatever the previous
  // drag left behind.
  void PlaceLayer(std::int32_t Left, std::int32_t Top) {
    TIELayer& Layer = View->GetCurrentLayer();
    Layer.LeftPos = Left;
    Layer.TopPos = Top;
    Layer.WidthOverride = Layer.HeightOverride = 0;
    Layer.RotationAngle = 0;
    Redraw();
  }

  // Needed after a layer has moved and before the next mouse message that should find it at its
  // new place.
  void Redraw() {
    View->Update();
    View->PaintBackBuffer(TRect{0, 0, 400, 300});
  }

  // Turns a bitmap pixel into the packed window point of a mouse message. The mapping uses the
  // zoom and scroll position at the moment of the call, so points must be computed before a
  // message that changes either.
  LPARAM At(std::int32_t BX, std::int32_t BY) const {
    return MAKELPARAM(View->BitmapToClientX(BX), View->BitmapToClientY(BY));
  }
  // SendMessageW returns only after the window has handled the message, so a test can check the
  // view's state on the next line.
  void Send(UINT Message, WPARAM Keys, LPARAM Point) { SendMessageW(View->Handle(), Message, Keys, Point); }

  std::vector<TNotice> Notices;
};

// The layer covers x 20..60 and y 10..40. The press at (30, 20) selects it, and the drag to (60,
// 45) adds (30, 25) to its position, giving (50, 35). Each move message gives one ielMoving, and
// the release gives ielMoved.
TEST_F(LayerMouseTest, MovedLayerFollowsTheMouseInBitmapPixelsAndNotifiesInOrder) {
  ShowImage(150, 100, 200);
  AddLayerAt(20, 10, 40, 30);
  View->SelectLayer(0);
  View->SetMouseInteract(Mode(miMoveLayers));
  View->LayerEditUndo = true;
  std::vector<TIEUndoSource> Undos;
  View->SetOnSaveUndo([&](TObject*, TIEUndoSource Source) { Undos.push_back(Source); });

  Send(WM_LBUTTONDOWN, MK_LBUTTON, At(30, 20));
  EXPECT_EQ(View->CurrentLayerIndex(), 1);
  EXPECT_EQ(View->Cursor(), 1790);
  Send(WM_MOUSEMOVE, MK_LBUTTON, At(45, 30));
  Send(WM_MOUSEMOVE, MK_LBUTTON, At(60, 45));
  EXPECT_EQ(View->InteractionHint(), L"X=50 Y=35");
  Send(WM_LBUTTONUP, 0, At(60, 45));

  // 60 x 50 window pixels at 200 %: 30 x 25 bitmap pixels.
  EXPECT_EQ(View->GetLayer(1).LeftPos, 50);
  EXPECT_EQ(View->GetLayer(1).TopPos, 35);
  EXPECT_EQ(Notices, (std::vector<TNotice>{{1, ielSelected}, {1, ielMoving}, {1, ielMoving}, {1, ielMoved}}));
  // One undo step covers the whole drag, however many moves it had.
  EXPECT_EQ(Undos, std::vector<TIEUndoSource>{ieuLayer});
  EXPECT_TRUE(View->InteractionHint().empty());

  // A click without movement picks the layer under it and moves nothing.
  Redraw();
  Notices.clear();
  // The moved layer now covers x 50..90 and y 35..65, so (130, 90) lies on layer 0 alone. The
  // release must add no ielMoved, since nothing moved.
  Send(WM_LBUTTONDOWN, MK_LBUTTON, At(130, 90));
  Send(WM_LBUTTONUP, 0, At(130, 90));
  EXPECT_EQ(View->CurrentLayerIndex(), 0);
  EXPECT_EQ(Notices, (std::vector<TNotice>{{0, ielSelected}}));
}

// The lock stops the move but not the selection: the press still makes layer 1 current, and the
// drag by (30, 30) afterwards sends no moving or moved notice.
TEST_F(LayerMouseTest, EditLockedLayerIsSelectedButNotMoved) {
  ShowImage(300, 200, 100);
  AddLayerAt(50, 40, 100, 50);
  View->GetLayer(1).EditLocked = true;
  View->SelectLayer(0);
  View->SetMouseInteract(Mode(miMoveLayers));

  Send(WM_LBUTTONDOWN, MK_LBUTTON, At(60, 50));
  Send(WM_MOUSEMOVE, MK_LBUTTON, At(90, 80));
  Send(WM_LBUTTONUP, 0, At(90, 80));
  EXPECT_EQ(View->CurrentLayerIndex(), 1);
  EXPECT_EQ(View->GetLayer(1).LeftPos, 50);
  EXPECT_EQ(View->GetLayer(1).TopPos, 40);
  EXPECT_EQ(Notices, (std::vector<TNotice>{{1, ielSelected}}));
}

TEST_F(LayerMouseTest, RightButtonPicksLayersOnlyWhenTheOptionSaysSo) {
  ShowImage(300, 200, 100);
  AddLayerAt(50, 40, 100, 50);
  View->SelectLayer(0);
  View->SetMouseInteract(Mode(miMoveLayers));

  Send(WM_RBUTTONDOWN, MK_RBUTTON, At(60, 50));
  Send(WM_RBUTTONUP, 0, At(60, 50));
  EXPECT_EQ(View->CurrentLayerIndex(), 0);
  EXPECT_TRUE(Notices.empty());

  // The option is added to those already set, so nothing else about selecting changes between the
  // two halves of the test. The same press now picks layer 1, and the drag by (10, 5) moves its
  // left edge from 50 to 60.
  View->SetSelectionOptions(View->SelectionOptions() | SelectionOptionBit(iesoRightButtonSelectLayers));
  Send(WM_RBUTTONDOWN, MK_RBUTTON, At(60, 50));
  Send(WM_MOUSEMOVE, MK_RBUTTON, At(70, 55));
  Send(WM_RBUTTONUP, 0, At(70, 55));
  EXPECT_EQ(View->CurrentLayerIndex(), 1);
  EXPECT_EQ(View->GetLayer(1).LeftPos, 60);
  EXPECT_EQ(Notices, (std::vector<TNotice>{{1, ielSelected}, {1, ielMoving}, {1, ielMoved}}));
}

TEST_F(LayerMouseTest, GripsResizeTheirEdgesAndConstrainKeepsTheRatio) {
  ShowImage(300, 200, 100);
  // A 100 x 50 layer at (50, 40): its height is half its width.
  AddLayerAt(50, 40, 100, 50);
  View->SetMouseInteract(Mode(miResizeLayers));
  struct Case {
    TPoint Grip, Mid, End;
    bool Constrain;
    TRect Expected;  // left, top, width, height
  };
  // With the ratio kept, a corner drag follows the width. From (50, 40) to (30, 50) the width
  // grows by 20 to 120, the height becomes 60 although the mouse went down, and the top moves to
  // 90 - 60 = 30 so that the bottom edge stays put. The bottom grip instead sets the height, 50 +
  // 25 = 75, and the width follows as 150.
  const Case Cases[] = {
      {{50, 40}, {40, 35}, {30, 30}, false, {30, 30, 120, 60}},       // top-left: both edges
      {{150, 90}, {160, 110}, {170, 130}, false, {50, 40, 120, 90}},  // bottom-right
      {{150, 65}, {165, 68}, {180, 70}, false, {50, 40, 130, 50}},    // right side: width only
      {{100, 90}, {105, 100}, {110, 115}, false, {50, 40, 100, 75}},  // bottom side: height only
      {{50, 40}, {40, 45}, {30, 50}, true, {30, 30, 120, 60}},
      {{150, 90}, {160, 60}, {170, 60}, true, {50, 40, 120, 60}},
      {{150, 65}, {165, 65}, {180, 65}, true, {50, 40, 130, 65}},
      {{100, 90}, {100, 100}, {110, 115}, true, {50, 40, 150, 75}},  // bottom side: the width follows
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "grip at " << C.Grip.X << "," << C.Grip.Y << " constrain " << C.Constrain);
    PlaceLayer(50, 40);
    Notices.clear();
    View->ForceConstrain = C.Constrain;
    Send(WM_LBUTTONDOWN, MK_LBUTTON, At(C.Grip.X, C.Grip.Y));
    Send(WM_MOUSEMOVE, MK_LBUTTON, At(C.Mid.X, C.Mid.Y));
    Send(WM_MOUSEMOVE, MK_LBUTTON, At(C.End.X, C.End.Y));
    // The hint has to be read before the button is released, while the drag is still running.
    EXPECT_EQ(View->InteractionHint(), std::to_wstring(C.Expected.Right) + L" x " + std::to_wstring(C.Expected.Bottom));
    Send(WM_LBUTTONUP, 0, At(C.End.X, C.End.Y));
    const TIELayer& Layer = View->GetLayer(1);
    EXPECT_EQ(Layer.LeftPos, C.Expected.Left);
    EXPECT_EQ(Layer.TopPos, C.Expected.Top);
    // Both overrides are set even if one edge moved: the right side grip alone gives 130 x 50. The
    // bitmap keeps its own size, which is why PlaceLayer can restore 100 x 50 by zeroing them.
    EXPECT_EQ(Layer.WidthOverride, C.Expected.Right);
    EXPECT_EQ(Layer.HeightOverride, C.Expected.Bottom);
    EXPECT_EQ(Notices, (std::vector<TNotice>{{1, ielResizing}, {1, ielResizing}, {1, ielResized}}));
  }
}

TEST_F(LayerMouseTest, RotationDragTurnsAroundThePivotAndShiftSnaps) {
  ShowImage(300, 200, 100);
  // The pivot, the layer's centre, is at window (150, 115).
  AddLayerAt(50, 40, 100, 50);
  View->SetMouseInteract(Mode(miRotateLayers));
  struct Case {
    TPoint From, To;  // window points outside the layer
    bool Shift;
    double Angle;
    const wchar_t* Hint;
  };
  // The angle grows by one degree for every four pixels of travel, not by the angle swept around
  // the pivot: 282 - 80 = 202 pixels give 50.5, and 390 - 10 = 380 give 95. Shift then cuts toward
  // zero, so 50 becomes 45 and 95 becomes 90. The last case must end at 90, because the check
  // after the loop bakes that turn.
  const Case Cases[] = {
      {{350, 282}, {350, 80}, false, 50.5, L"50.5\u00B0"},  // up on the right: counter-clockwise
      {{350, 280}, {350, 80}, true, 45, L"45\u00B0"},
      {{350, 80}, {350, 280}, true, -45, L"-45\u00B0"},  // -50 snaps toward 0
      {{390, 20}, {10, 20}, true, 90, L"90\u00B0"},      // left above the pivot: 95
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "to " << C.To.X << "," << C.To.Y);
    PlaceLayer(50, 40);
    Notices.clear();
    const WPARAM Keys = C.Shift ? MK_SHIFT : 0;
    Send(WM_LBUTTONDOWN, MK_LBUTTON | Keys, MAKELPARAM(C.From.X, C.From.Y));
    Send(WM_MOUSEMOVE, MK_LBUTTON | Keys, MAKELPARAM(C.To.X, C.To.Y));
    EXPECT_EQ(View->InteractionHint(), C.Hint);
    Send(WM_LBUTTONUP, Keys, MAKELPARAM(C.To.X, C.To.Y));
    EXPECT_EQ(View->GetLayer(1).RotationAngle, C.Angle);
    EXPECT_EQ(Notices, (std::vector<TNotice>{{1, ielRotating}, {1, ielRotated}}));
  }

  // Leaving the mode bakes the last turn, a quarter, into the layer's pixels.
  View->SetMouseInteract(Mode(miMoveLayers));
  // The quarter turn swaps the sides of the 100 x 50 bitmap, and the angle goes back to 0 because
  // the pixels now carry it.
  const TIELayer& Layer = View->GetLayer(1);
  EXPECT_EQ(Layer.RotationAngle, 0);
  EXPECT_EQ(Layer.LayerBitmap->GetWidth(), 50);
  EXPECT_EQ(Layer.LayerBitmap->GetHeight(), 100);
}

TEST_F(LayerMouseTest, DraggingThePivotMovesTheCentreOfTurning) {
  ShowImage(300, 200, 100);
  AddLayerAt(50, 40, 100, 50);  // pivot at window (150, 115)
  View->SetMouseInteract(Mode(miRotateLayers));
  // The pivot is a fraction of the layer's size, 0.5 at the centre. Dragging it by (20, 10) adds
  // 20 / 100 and 10 / 50, so both fractions become 0.7. The layer itself does not turn, and no
  // layer notice is sent.
  Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 115));
  Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(170, 125));
  // The pivot is stored as the double nearest 0.7, just below it: the hint's
  // Trunc(100 x 0.7) and Trunc(50 x 0.7) give 69 and 34.
  EXPECT_EQ(View->InteractionHint(), L"X=69 Y=34");
  Send(WM_LBUTTONUP, 0, MAKELPARAM(170, 125));
  const TIELayer& Layer = View->GetLayer(1);
  EXPECT_DOUBLE_EQ(Layer.PivotX, 0.7);
  EXPECT_DOUBLE_EQ(Layer.PivotY, 0.7);
  EXPECT_EQ(Layer.RotationAngle, 0);
  EXPECT_TRUE(Notices.empty());
}

TEST_F(LayerMouseTest, CursorsTellWhatADragWouldDo) {
  ShowImage(300, 200, 100);
  AddLayerAt(50, 40, 100, 50);  // window box (100, 90) - (200, 140), pivot (150, 115)
  // The view's own cursor, expected back wherever a drag would do nothing in the current mode.
  View->SetCursor(1785);
  struct Case {
    TIEMouseInteract Modes;
    TPoint At;
    TCursor Expected;
  };
  // When rotating, the four points outside the layer each get a cursor for their side of the
  // pivot, the inside of the box gets the default, and the pivot has its own. When resizing, only
  // the grips change the cursor; when moving, the whole layer does.
  const Case Cases[] = {
      {Mode(miRotateLayers), {20, 20}, 1814},   {Mode(miRotateLayers), {20, 280}, 1811},
      {Mode(miRotateLayers), {390, 20}, 1812},  {Mode(miRotateLayers), {390, 280}, 1813},
      {Mode(miRotateLayers), {120, 100}, 1785}, {Mode(miRotateLayers), {150, 115}, 1786},
      {Mode(miResizeLayers), {200, 140}, 1786}, {Mode(miResizeLayers), {200, 115}, 1789},
      {Mode(miResizeLayers), {150, 90}, 1787},  {Mode(miResizeLayers), {120, 100}, 1785},
      {Mode(miMoveLayers), {120, 100}, 1790},   {Mode(miMoveLayers), {10, 10}, 1785},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "at " << C.At.X << "," << C.At.Y);
    View->SetMouseInteract(C.Modes);
    Redraw();
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(C.At.X, C.At.Y));
    EXPECT_EQ(View->Cursor(), C.Expected);
  }
}

TEST_F(LayerMouseTest, SelectZoomFitsTheDraggedRectangleAndKeepsTheEarlierSelection) {
  struct Case {
    bool OneZoom;
    double Cap;  // what OnZoomIn allows
    double ZoomX, ZoomY;
    std::int32_t OriginX, OriginY;
  };
  // A 100 x 50 rectangle at (100, 50) in a 400 x 300 control.
  const Case Cases[] = {
      {true, 1000, 400, 400, 400, 150},
      {true, 300, 300, 300, 250, 75},
      {false, 1000, 400, 600, 400, 300},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "one zoom " << C.OneZoom << " cap " << C.Cap);
    ShowImage(300, 200, 100);
    View->SetZoomPercent(100);
    // The earlier selection is given in bitmap pixels, then the base changes for the drag. It must
    // still read (10, 10) afterwards, with nothing left on the selection stack.
    View->SetSelectionBase(iesbBitmap);
    View->SelectRectangle(10, 10, 50, 40, 0);
    View->SetSelectionBase(iesbClientArea);
    View->FitSelectionOneZoom = C.OneZoom;
    View->OnZoomIn = [&](TObject*, double& Z) { Z = std::min(Z, C.Cap); };
    View->SetMouseInteract(Mode(miSelectZoom));
    Send(WM_LBUTTONDOWN, MK_LBUTTON, At(100, 50));
    Send(WM_MOUSEMOVE, MK_LBUTTON, At(150, 80));
    Send(WM_MOUSEMOVE, MK_LBUTTON, At(200, 100));
    Send(WM_LBUTTONUP, 0, At(200, 100));
    EXPECT_EQ(View->HorzZoom(), C.ZoomX);
    EXPECT_EQ(View->VertZoom(), C.ZoomY);
    EXPECT_EQ(View->OriginX(), C.OriginX);
    EXPECT_EQ(View->OriginY(), C.OriginY);
    EXPECT_TRUE(View->Selected());
    EXPECT_EQ(View->GetSelectionLeft(), 10);
    EXPECT_EQ(View->GetSelectionTop(), 10);
    EXPECT_EQ(View->SelectionStackSize(), 0);
    View->SetMouseInteract(0);
  }
}

TEST_F(LayerMouseTest, FitSelectionIgnoresSelectionsTooThin) {
  ShowImage(300, 200, 100);
  View->SetSelectionBase(iesbBitmap);
  // The height of 50 does not help: one side too thin is enough to leave the zoom alone, and the
  // selection itself stays. Having no selection is ignored in the same way.
  View->SelectRectangle(10, 10, 11, 60, 0);  // one pixel wide
  View->FitSelectionInView(true, false);
  EXPECT_EQ(View->Zoom(), 100);
  EXPECT_TRUE(View->Selected());
  View->RemoveSelection();
  View->FitSelectionInView(true, false);
  EXPECT_EQ(View->Zoom(), 100);
}

TEST_F(LayerMouseTest, MovingScrollFollowsThePointerAcrossTheView) {
  ShowImage(1000, 800, 100);
  // Without glide steps the origin is at its final value as soon as the message returns.
  View->SetGlideSteps(0);
  View->SetMouseInteract(Mode(miMovingScroll));
  std::int32_t MaxX = 0, MaxY = 0;
  View->GetMaxScrollOrigin(MaxX, MaxY);
  ASSERT_EQ(MaxX, 600);
  ASSERT_EQ(MaxY, 500);
  struct Case {
    TPoint Mouse;
    std::int32_t OriginX, OriginY;
  };
  // At x = 399 the formula gives (0.9975 - 0.02) x 1.05 x 600, about 615, which is cut to 600. At
  // 0 it is negative and becomes 0. The margin lets the pointer reach both ends of the image
  // before it reaches the view's edge.
  const Case Cases[] = {
      // (0.5 - 0.02) x 1.05 x 600 and x 500; the second, 252 exactly in
      // decimals, lands just below it in extended precision.
      {{200, 150}, 302, 251},
      {{399, 150}, 600, 251},  // past the right end: the largest origin
      {{500, 0}, 600, 0},      // outside the view: clamped to its edge
      {{0, 299}, 0, 500},
  };
  for (const Case& C : Cases) {
    Send(WM_MOUSEMOVE, 0, MAKELPARAM(C.Mouse.X, C.Mouse.Y));
    EXPECT_EQ(View->OriginX(), C.OriginX) << C.Mouse.X << "," << C.Mouse.Y;
    EXPECT_EQ(View->OriginY(), C.OriginY) << C.Mouse.X << "," << C.Mouse.Y;
  }
}

}  // namespace

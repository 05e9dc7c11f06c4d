// Selections made by calls and by synthesized mouse messages, their masks,
// the marching-ants timer, the selection record, undo, keys, zoom and scroll.
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "ielayer.h"
#include "imagingproc.h"
#include "viewfixture_win32.h"

namespace {

// Drives a real view with mouse messages given in image pixels. ShowImage must run before the
// mouse helpers, because they convert through the place where the layer was last drawn.
// SendMessageW returns only once the window has handled the message, so a test can check the
// result on the next line without pumping messages.
class SelectionTest : public ViewTest {
 protected:
  // A W x H gradient in a view of 400 x 300 client pixels, rendered once so
  // that the layer knows where it is drawn.
  void ShowImage(std::int32_t W, std::int32_t H) {
    SetClientSize(400, 300);
    ShowGradient(W, H);
    View->PaintBackBuffer(TRect{0, 0, 400, 300});
  }

  // MAKELPARAM packs x into the low word and y into the high word and keeps 16 bits of each, the
  // form in which mouse messages carry client coordinates.
  LPARAM At(std::int32_t BX, std::int32_t BY) const {
    return MAKELPARAM(View->BitmapToClientX(BX), View->BitmapToClientY(BY));
  }
  // Keys holds extra modifier flags here, since the button flag is added to it. In Move and Up it
  // is the whole flag word: by default Move reports the left button as held and Up reports nothing
  // held.
  void Down(std::int32_t BX, std::int32_t BY, WPARAM Keys = 0) {
    SendMessageW(View->Handle(), WM_LBUTTONDOWN, MK_LBUTTON | Keys, At(BX, BY));
  }
  void Move(std::int32_t BX, std::int32_t BY, WPARAM Keys = MK_LBUTTON) {
    SendMessageW(View->Handle(), WM_MOUSEMOVE, Keys, At(BX, BY));
  }
  void Up(std::int32_t BX, std::int32_t BY, WPARAM Keys = 0) {
    SendMessageW(View->Handle(), WM_LBUTTONUP, Keys, At(BX, BY));
  }
  // Passes through the midpoint, so the view sees two moves between press and release. Drag(10,
  // 10, 60, 40) goes by way of (35, 25).
  void Drag(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
    Down(X1, Y1);
    Move((X1 + X2) / 2, (Y1 + Y2) / 2);
    Move(X2, Y2);
    Up(X2, Y2);
  }

  // Counts the pixels where the view's mask and Expected disagree.
  std::int32_t MaskMismatches(const std::function<bool(std::int32_t, std::int32_t)>& Expected) {
    TIEMask& Mask = View->SelectionMask();
    std::int32_t Wrong = 0;
    // Walks the whole mask rather than the selection's bounds, so a stray pixel far from the
    // expected shape counts as well as a hole inside it.
    for (std::int32_t Y = 0; Y < Mask.Height(); ++Y)
      for (std::int32_t X = 0; X < Mask.Width(); ++X)
        if (Mask.Covers(X, Y) != Expected(X, Y)) ++Wrong;
    return Wrong;
  }

  // Returns a copy, which can still be compared after the view's own list has been changed by
  // another selection, a pop or an undo.
  std::vector<TPoint> Points() const {
    return {View->GetSelectionPoints(), View->GetSelectionPoints() + View->GetSelectionPointCount()};
  }
};

TEST_F(SelectionTest, RectanglesByCallFollowTheirGeometry) {
  ShowImage(100, 100);
  View->SetSelectionBase(iesbBitmap);
  // Both x values are 10, so the rectangle has no width and nothing becomes selected.
  View->SelectRectangle(10, 10, 10, 50, 0);
  EXPECT_FALSE(View->Selected());
  // The corners come in reversed order. The points are still listed clockwise from the top-left,
  // and the right and bottom edges are exclusive: columns 10 to 49 and rows 10 to 39 are covered.
  View->SelectRectangle(50, 40, 10, 10, 0);
  EXPECT_EQ(Points(), (std::vector<TPoint>{{10, 10}, {50, 10}, {50, 40}, {10, 40}}));
  EXPECT_EQ(MaskMismatches([](auto X, auto Y) { return X >= 10 && X < 50 && Y >= 10 && Y < 40; }), 0);
  // The far corner (120, 120) lies beyond the 100 x 100 image and is pulled back to (100, 100),
  // which is point 2 of the list.
  View->SelectRectangle(80, 80, 120, 120, 0);
  EXPECT_EQ(Points()[2], (TPoint{100, 100}));
  View->SelectRectangle(0, 0, 20, 20, 0);
  // The last argument 1 adds to the selection where 0 replaces it. Two rectangles give 4 + 4
  // corners but 9 entries, so the list holds one entry that is not a corner, and code that walks
  // it must allow for that.
  View->SelectRectangle(50, 50, 70, 60, 1);
  EXPECT_EQ(View->GetSelectionPointCount(), 9);
  EXPECT_EQ(
      MaskMismatches([](auto X, auto Y) { return (X < 20 && Y < 20) || (X >= 50 && X < 70 && Y >= 50 && Y < 60); }), 0);
  EXPECT_EQ(View->GetSelectionLeft(), 0);
  // The bounds are inclusive pixel positions, unlike the corner points: the lower rectangle ends
  // at y = 60, so its last row is 59.
  EXPECT_EQ(View->GetSelectionBottom(), 59);
  // With a ratio set, the height follows from the width and the given y is overruled: 40 x 0.5 =
  // 20, not 1.
  View->SetSelectionAspectRatio(0.5);
  View->SelectRectangle(0, 0, 40, 1, 0);
  EXPECT_EQ(Points()[2], (TPoint{40, 20}));
  View->RemoveSelection();
  EXPECT_FALSE(View->Selected());
  EXPECT_TRUE(View->SelectionMask().IsBlank());
}

TEST_F(SelectionTest, MouseDragSelectsARectangleAndAClickRemovesIt) {
  ShowImage(100, 80);
  View->SetMouseInteract(Mode(miSelect));
  std::int32_t Before = 0, Changing = 0, Changed = 0;
  View->OnBeforeSelectionChange = [&](TObject*) { ++Before; };
  View->OnSelectionChanging = [&](TObject*) { ++Changing; };
  View->OnSelectionChange = [&](TObject*) { ++Changed; };
  // One drag reports its start once and its end once. The changing event comes for the steps
  // between, hence only a lower bound for it.
  Drag(10, 10, 60, 40);
  EXPECT_EQ(Before, 1);
  EXPECT_GT(Changing, 1);
  EXPECT_EQ(Changed, 1);
  EXPECT_TRUE(View->Selected());
  EXPECT_EQ(Points(), (std::vector<TPoint>{{10, 10}, {60, 10}, {60, 40}, {10, 40}}));
  EXPECT_EQ(MaskMismatches([](auto X, auto Y) { return X >= 10 && X < 60 && Y >= 10 && Y < 40; }), 0);
  // A click outside the selection, without movement, removes it.
  Down(80, 70);
  Up(80, 70);
  EXPECT_FALSE(View->Selected());
  EXPECT_TRUE(View->SelectionMask().IsBlank());
}

TEST_F(SelectionTest, DraggingInsideASelectionMovesIt) {
  ShowImage(100, 80);
  View->SetMouseInteract(Mode(miSelect));
  Drag(10, 10, 30, 20);
  // Away from the grips of the corner and the sides.
  Drag(20, 15, 30, 30);
  // Grabbed at (20, 15) and dropped at (30, 30), the selection shifts by (10, 15), so its corner
  // (10, 10) goes to (20, 25) and its size of 20 x 10 stays.
  EXPECT_EQ(Points(), (std::vector<TPoint>{{20, 25}, {40, 25}, {40, 35}, {20, 35}}));
  EXPECT_EQ(MaskMismatches([](auto X, auto Y) { return X >= 20 && X < 40 && Y >= 25 && Y < 35; }), 0);
}

TEST_F(SelectionTest, TopLeftGripDraggedPastTheOppositeCornerContinuesAsBottomRight) {
  ShowImage(100, 80);
  View->SetMouseInteract(Mode(miSelect));
  Drag(20, 20, 60, 50);
  Down(20, 20);
  // The opposite corner (60, 50) is the fixed point for the whole drag, and the button stays down
  // until the end of the test.
  Move(40, 30);
  EXPECT_EQ(Points(), (std::vector<TPoint>{{40, 30}, {60, 30}, {60, 50}, {40, 50}}));
  // The mouse is now beyond (60, 50) on both axes, so the fixed point becomes the top-left. On
  // this crossing step the mouse position itself is the exclusive edge, 80 and 70. From the next
  // move on one is added, which turns (85, 75) into (86, 76).
  Move(80, 70);
  EXPECT_EQ(Points(), (std::vector<TPoint>{{60, 50}, {80, 50}, {80, 70}, {60, 70}}));
  // Now the bottom-right grip, whose mouse point is the last pixel inside.
  Move(85, 75);
  Up(85, 75);
  EXPECT_EQ(Points(), (std::vector<TPoint>{{60, 50}, {86, 50}, {86, 76}, {60, 76}}));
  EXPECT_EQ(MaskMismatches([](auto X, auto Y) { return X >= 60 && X < 86 && Y >= 50 && Y < 76; }), 0);
}

TEST_F(SelectionTest, MouseDragSelectsAnEllipse) {
  ShowImage(100, 80);
  View->SetMouseInteract(Mode(miSelectCircle));
  // The press sets the centre and the drag distance sets the radii: 60 - 50 = 10 across and 60 -
  // 40 = 20 down.
  Drag(50, 40, 60, 60);
  // Radii 10 and 20: max(50, Trunc(10 x 2 pi)) = 62 points.
  EXPECT_EQ(View->GetSelectionPointCount(), 62);
  // Inside and outside the ellipse, away from its edge.
  std::int32_t Wrong = 0;
  TIEMask& Mask = View->SelectionMask();
  for (std::int32_t Y = 0; Y < 80; ++Y)
    for (std::int32_t X = 0; X < 100; ++X) {
      // Takes the pixel's centre in units of the radii, so that R = 1 is the ideal edge. Pixel
      // (57, 40) gives about 0.75 and must be covered, while (62, 40) gives about 1.25 and must
      // not be. The band from 0.85 to 1.15 is left unchecked because the outline is a polygon with
      // straight sides.
      const double DX = (X + 0.5 - 50) / 10, DY = (Y + 0.5 - 40) / 20;
      const double R = std::sqrt(DX * DX + DY * DY);
      if ((R < 0.85 && !Mask.Covers(X, Y)) || (R > 1.15 && Mask.Covers(X, Y))) ++Wrong;
    }
  EXPECT_EQ(Wrong, 0);
}

TEST_F(SelectionTest, SmallCirclesKeepFiftyPoints) {
  ShowImage(100, 80);
  View->SetMouseInteract(Mode(miSelectCircle));
  // A radius of 3 would give Trunc(3 x 2 pi) = 18 points, so the lower limit of 50 applies.
  Drag(50, 40, 53, 43);
  EXPECT_EQ(View->GetSelectionPointCount(), 50);
}

TEST_F(SelectionTest, LassoFollowsTheMouseAndClosesOnRelease) {
  ShowImage(100, 80);
  View->SetMouseInteract(Mode(miSelectLasso));
  // The press and the three moves each add a point. The release at the position of the last move
  // adds none, and the closing edge back to (10, 10) is not stored as a repeated point.
  Down(10, 10);
  Move(60, 10);
  Move(60, 50);
  Move(10, 50);
  Up(10, 50);
  EXPECT_EQ(Points(), (std::vector<TPoint>{{10, 10}, {60, 10}, {60, 50}, {10, 50}}));
  EXPECT_EQ(MaskMismatches([](auto X, auto Y) { return X >= 10 && X < 60 && Y >= 10 && Y < 50; }), 0);
}

TEST_F(SelectionTest, ClickedPolygonClosesOnDoubleClick) {
  ShowImage(100, 80);
  View->SetMouseInteract(Mode(miSelectPolygon));
  // Each press and release at one spot adds a corner, and the outline stays open between clicks.
  for (const TPoint P : {TPoint{10, 10}, TPoint{70, 10}, TPoint{10, 70}}) {
    Down(P.X, P.Y);
    Up(P.X, P.Y);
  }
  // The double click's second press adds the last point again; closing drops it.
  SendMessageW(View->Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, At(10, 70));
  Up(10, 70);
  EXPECT_EQ(Points(), (std::vector<TPoint>{{10, 10}, {70, 10}, {10, 70}}));
  // The triangle x >= 10, y >= 10, x + y <= 80, away from its slanted edge.
  std::int32_t Wrong = 0;
  TIEMask& Mask = View->SelectionMask();
  for (std::int32_t Y = 0; Y < 80; ++Y)
    for (std::int32_t X = 0; X < 100; ++X) {
      // Pixels whose X + Y is 79, 80 or 81 touch the slanted edge or lie next to it, so they count
      // as neither inside nor outside.
      const bool Inside = X >= 10 && Y >= 10 && X + Y <= 78;
      const bool Outside = X < 10 || Y < 10 || X + Y >= 82;
      if ((Inside && !Mask.Covers(X, Y)) || (Outside && Mask.Covers(X, Y))) ++Wrong;
    }
  EXPECT_EQ(Wrong, 0);
}

TEST_F(SelectionTest, MagicWandSelectsTheUniformRegion) {
  ShowImage(60, 50);
  TIEBitmap* Image = View->GetDisplayedBitmap();
  for (std::int32_t Y = 0; Y < 50; ++Y)
    for (std::int32_t X = 0; X < 60; ++X) {
      const bool Square = X >= 20 && X < 40 && Y >= 10 && Y < 30;
      std::uint8_t* Pixel = Image->GetRow(Y) + X * 3;
      // Red is 255 everywhere and only blue and green differ, which makes a red square on white.
      // Pixels are three bytes in the order blue, green, red.
      Pixel[0] = Pixel[1] = Square ? 0 : 255;
      Pixel[2] = 255;
    }
  // The pixels were written straight into the rows, so the view has to be told that its image
  // changed.
  View->Update();
  View->SetMouseInteract(Mode(miSelectMagicWand));
  // From the second mode on, the click lands inside the selection left by the mode before. It must
  // still yield the same region and neither move nor remove it.
  for (const std::int32_t WandMode : {0, 1, 2}) {
    View->WandMode = WandMode;
    Down(25, 15);
    Up(25, 15);
    EXPECT_EQ(MaskMismatches([](auto X, auto Y) { return X >= 20 && X < 40 && Y >= 10 && Y < 30; }), 0)
        << "mode " << WandMode;
  }
}

TEST_F(SelectionTest, AntsTimerAdvancesThePhase) {
  ShowImage(100, 80);
  View->SetSelectionBase(iesbBitmap);
  View->SelectRectangle(10, 10, 50, 50, 0);
  ASSERT_NE(View->AntsTimer(), nullptr);
  EXPECT_TRUE(View->AntsTimer()->Enabled());
  const std::int32_t Phase = View->MaskAntsPhase();
  // The condition is a lower bound, since more than one tick may pass between two looks at the
  // phase.
  EXPECT_TRUE(RunUntil([&] { return View->MaskAntsPhase() >= Phase + 2; }));
}

TEST_F(SelectionTest, WithoutPaintSelectionTheTimerIsLeftAsItIs) {
  ShowImage(100, 80);
  View->SetSelectionBase(iesbBitmap);
  View->PaintSelection = false;
  ASSERT_NE(View->AntsTimer(), nullptr);
  // The timer already runs in a fresh view, so it is stopped by hand first. Otherwise the check
  // could not tell whether making a selection starts it.
  View->AntsTimer()->SetEnabled(false);
  View->SelectRectangle(10, 10, 50, 50, 0);
  EXPECT_FALSE(View->AntsTimer()->Enabled());
}

TEST_F(SelectionTest, TheAntsTimerRunsFromTheStartOnlyForAViewWithAnOwnerOrParent) {
  ASSERT_NE(View->AntsTimer(), nullptr);
  EXPECT_TRUE(View->AntsTimer()->Enabled());
  // A new view already has one polygon record, so records created later are numbered from 1.
  EXPECT_EQ(View->SelectionPolygonCount(), 1);
  // Without an owner there is no timer object at all, not merely a stopped one, so code using
  // AntsTimer() must allow for null.
  const std::unique_ptr<TImagingView> Alone = std::make_unique<TImagingView>(nullptr);
  EXPECT_EQ(Alone->AntsTimer(), nullptr);
}

TEST_F(SelectionTest, EveryVisibleAnimatedPolygonRecordMarchesWithTheTimer) {
  ShowImage(100, 80);
  // The last argument decides whether the record is animated. The references are held while
  // further records are created, so existing records must keep their addresses as the list grows.
  TIESelectionPolygon& Marching = View->CreateSelectionPolygon(clRed, clBlue, false, true);
  TIESelectionPolygon& Still = View->CreateSelectionPolygon(clRed, clBlue, false, false);
  TIESelectionPolygon& Hidden = View->CreateSelectionPolygon(clRed, clBlue, false, true);
  Hidden.Visible = false;
  for (TIESelectionPolygon* Record : {&Marching, &Still, &Hidden}) {
    Record->Add(10, 10);
    Record->Add(40, 12);
    Record->Add(20, 30);
  }
  // The three created here and the one the view starts with.
  EXPECT_EQ(View->SelectionPolygonCount(), 4);
  EXPECT_EQ(Marching.AntsColor1, clRed);
  EXPECT_EQ(Marching.Phase, 0);
  EXPECT_TRUE(RunUntil([&] { return Marching.Phase >= 2; }));
  // Checked only after Marching has advanced twice, so the timer has demonstrably ticked while
  // these two stood still.
  EXPECT_EQ(Still.Phase, 0);
  EXPECT_EQ(Hidden.Phase, 0);
}

TEST_F(SelectionTest, EachDashedEdgeIsToldOfWithOneOfItsPoints) {
  ShowImage(100, 80);
  TIESelectionPolygon& Triangle = View->CreateSelectionPolygon(clRed, clBlue, false, false);
  for (const TPoint P : {TPoint{10, 10}, TPoint{40, 12}, TPoint{20, 30}}) Triangle.Add(P.X, P.Y);
  TIESelectionPolygon& Rectangle = View->CreateSelectionPolygon(clRed, clBlue, false, false);
  for (const TPoint P : {TPoint{10, 10}, TPoint{40, 10}, TPoint{40, 30}, TPoint{10, 30}}) Rectangle.Add(P.X, P.Y);
  struct Told {
    std::int32_t Polygon, Point, X, Y;
    // The defaulted comparison lets the whole event list be compared at once, which checks the
    // order of the calls as well as their values.
    bool operator==(const Told&) const = default;
  };
  std::vector<Told> Events;
  View->OnDrawPolygon = [&](TObject* Sender, std::int32_t Polygon, std::int32_t Point, TCanvas& Canvas, std::int32_t X,
                            std::int32_t Y) {
    EXPECT_EQ(Sender, View);
    EXPECT_EQ(&Canvas, &View->Canvas());
    Events.push_back({Polygon, Point, X, Y});
  };
  // Record 0 has no points in this test and reports no edge. The triangle is record 1 and the
  // rectangle record 2.
  View->DrawSelection(nullptr, false);
  // The handler receives client coordinates, so the expected image points go through the view's
  // conversion.
  auto Client = [&](std::int32_t Polygon, std::int32_t Point, std::int32_t X, std::int32_t Y) {
    return Told{Polygon, Point, View->BitmapToClientX(X), View->BitmapToClientY(Y)};
  };
  // A polygon's edges by their first points, the closing edge last; a
  // rectangle's sides by the corners they end at, its far corner drawn one
  // pixel in.
  EXPECT_EQ(Events,
            (std::vector<Told>{Client(1, 0, 10, 10), Client(1, 1, 40, 12), Client(1, 2, 20, 30), Client(2, 1, 39, 10),
                               Client(2, 2, 39, 29), Client(2, 3, 10, 29), Client(2, 0, 10, 10)}));
}

TEST_F(SelectionTest, OverlayInvertsTheSelectedAreaOrShadesTheRest) {
  ShowImage(100, 80);
  View->SetSelectionBase(iesbBitmap);
  View->SelectRectangle(10, 10, 30, 20, 0);
  // Where the layer was drawn in client pixels. Adding image coordinates to its corner, as the
  // lookups below do, holds only while the image is shown at 100 %.
  const TRect Dest = View->GetCurrentLayer().DestRect;
  for (const TIESelectionOption Option : {iesoFilled, iesoMarkOuter}) {
    TIEBitmap Target;
    Target.SetLocation(ieTBitmap);
    Target.AllocatePixels(400, 300, ie24RGB);
    // A flat grey of 200 gives every pixel a known start value: inverted it is 55, and untouched
    // it stays 200.
    for (std::int32_t Y = 0; Y < 300; ++Y) std::fill_n(Target.GetRow(Y), 400 * 3, std::uint8_t{200});
    View->SetSelectionOptions(IEDefaultSelectionOptions | SelectionOptionBit(Option));
    View->SelectionOverlay(Target);
    // Reads the first byte of the pixel, its blue channel. The name hides the fixture's At within
    // this loop.
    auto At = [&](std::int32_t BX, std::int32_t BY) { return Target.GetRow(Dest.Top + BY)[(Dest.Left + BX) * 3]; };
    if (Option == iesoFilled) {
      EXPECT_EQ(At(15, 15), 255 - 200);
      EXPECT_EQ(At(5, 5), 200);
    } else {
      EXPECT_EQ(At(15, 15), 200);
      // Shading darkens a pattern of dots rather than every pixel. Either of two neighbours may
      // carry the value 97, so the check does not depend on the column in which the pattern
      // starts.
      EXPECT_TRUE(At(5, 5) == 97 || At(6, 5) == 97);
    }
  }
}

// The view's own rendering lays the overlay over the image when it draws decorations.
TEST_F(SelectionTest, RenderingWithDecorationsInvertsTheSelectedArea) {
  ShowImage(100, 80);
  View->SetSelectionBase(iesbBitmap);
  View->SelectRectangle(10, 10, 30, 20, 0);
  View->SetSelectionOptions(IEDefaultSelectionOptions | SelectionOptionBit(iesoFilled));
  // Renders into a new bitmap on each call, so the plain and the decorated picture exist side by
  // side and can be compared pixel by pixel.
  auto Rendered = [&](bool Decorations) {
    auto Target = std::make_unique<TIEBitmap>();
    Target->SetLocation(ieTBitmap);
    Target->AllocatePixels(View->ClientWidth(), View->ClientHeight(), ie24RGB);
    View->RenderLayers(*Target, Decorations, true, nullptr);
    return Target;
  };
  const auto Plain = Rendered(false);
  const auto Decorated = Rendered(true);
  const TRect Dest = View->GetCurrentLayer().DestRect;
  auto At = [&](const TIEBitmap& Target, std::int32_t BX, std::int32_t BY) {
    return Target.GetRow(Dest.Top + BY)[(Dest.Left + BX) * 3];
  };
  // The image is a gradient, so the plain rendering supplies the value to invert. Pixel (15, 15)
  // is inside the selection, and (50, 50) is outside and must be unchanged.
  EXPECT_EQ(At(*Decorated, 15, 15), 255 - At(*Plain, 15, 15));
  EXPECT_EQ(At(*Decorated, 50, 50), At(*Plain, 50, 50));
}

TEST_F(SelectionTest, SelectionRecordRoundTripsAndPopsIntoASmallerImage) {
  ShowImage(100, 80);
  View->SetSelectionBase(iesbBitmap);
  // Popping with nothing pushed reports false.
  EXPECT_FALSE(View->PopSelection(true, 0));
  View->SelectRectangle(70, 20, 100, 40, 0);
  const std::vector<TPoint> Saved = Points();
  View->PushSelection();
  View->SelectRectangle(0, 0, 5, 5, 0);
  // With false the record stays on the stack, which is why the later pop can use it again. That
  // one passes true and leaves the stack empty.
  ASSERT_TRUE(View->PopSelection(false, 0));
  EXPECT_EQ(Points(), Saved);
  EXPECT_EQ(MaskMismatches([](auto X, auto Y) { return X >= 70 && Y >= 20 && Y < 40; }), 0);
  // Twenty pixels narrower: the selection that touched the right edge moves left.
  View->GetDisplayedBitmap()->ResizeCanvas(80, 80, 0, 255, 0, 0);
  View->Update();
  ASSERT_TRUE(View->PopSelection(true, 1));
  EXPECT_EQ(View->SelectionStackSize(), 0);
  // The selection covered columns 70 to 99. The image lost 100 - 80 = 20 columns, so it moves to
  // 50 to 79 and keeps its width of 30 instead of being cut.
  EXPECT_EQ(View->GetSelectionLeft(), 50);
  EXPECT_EQ(View->GetSelectionRight(), 79);
}

TEST_F(SelectionTest, UndoRestoresTheSelectionExactly) {
  ShowImage(100, 80);
  View->SetSelectionBase(iesbBitmap);
  View->SetMouseInteract(Mode(miSelectCircle));
  Drag(40, 40, 55, 50);
  const std::vector<TPoint> Saved = Points();
  TIEMask& Mask = View->SelectionMask();
  // The mask's bytes are copied now because the selection made below overwrites them. The copy
  // takes full rows of RowLength bytes, so the later comparison is exact to the byte.
  const std::vector<std::uint8_t> Plane(Mask.Bits(), Mask.Bits() + Mask.Height() * Mask.RowLength());
  TImagingProc& Proc = View->GetProcCompanion();
  Proc.SaveUndo(ieuSelection);
  ASSERT_EQ(Proc.UndoCount(), 1);
  // Replaces both points and mask, so the undo has something different to put back.
  View->SelectRectangle(0, 0, 10, 10, 0);
  Proc.Undo(false);
  EXPECT_EQ(Points(), Saved);
  TIEMask& Restored = View->SelectionMask();
  EXPECT_EQ(std::vector<std::uint8_t>(Restored.Bits(), Restored.Bits() + Restored.Height() * Restored.RowLength()),
            Plane);
  EXPECT_TRUE(View->Selected());
}

TEST_F(SelectionTest, ShiftShowsTheAddingCross) {
  ShowImage(100, 80);
  View->SetMouseInteract(Mode(miSelect));
  ASSERT_EQ(View->Cursor(), 1785);
  BYTE Keys[256]{};
  GetKeyboardState(Keys);
  // Sending WM_KEYDOWN does not change the thread's keyboard state, so the test sets it too. The
  // high bit, 0x80, marks a key as held down.
  Keys[VK_SHIFT] = 0x80;
  SetKeyboardState(Keys);
  SendMessageW(View->Handle(), WM_KEYDOWN, VK_SHIFT, 0);
  EXPECT_EQ(View->Cursor(), 1791);
  // Shift is released in the table as well as by message, so that it does not remain held for
  // tests run later on the same thread.
  Keys[VK_SHIFT] = 0;
  SetKeyboardState(Keys);
  SendMessageW(View->Handle(), WM_KEYUP, VK_SHIFT, 0);
  EXPECT_EQ(View->Cursor(), 1785);
}

TEST_F(SelectionTest, ZoomClicksStepThroughTheTable) {
  ShowImage(100, 80);
  View->SetMouseInteract(Mode(miZoom));
  struct Case {
    double From;
    UINT DownMessage, UpMessage;
    double To;
  };
  // The left button goes to the next larger step, 50 to 75 and 150 to 250, and the right button to
  // the next smaller one, 5 to 2. At 2, the smallest step, a further right click changes nothing.
  for (const Case& C : {Case{50, WM_LBUTTONDOWN, WM_LBUTTONUP, 75}, Case{150, WM_LBUTTONDOWN, WM_LBUTTONUP, 250},
                        Case{5, WM_RBUTTONDOWN, WM_RBUTTONUP, 2}, Case{2, WM_RBUTTONDOWN, WM_RBUTTONUP, 2}}) {
    View->SetZoomPercent(C.From);
    SendMessageW(View->Handle(), C.DownMessage, 0, MAKELPARAM(20, 20));
    SendMessageW(View->Handle(), C.UpMessage, 0, MAKELPARAM(20, 20));
    EXPECT_EQ(View->Zoom(), C.To) << "from " << C.From;
  }
}

TEST_F(SelectionTest, ScrollDragMovesTheImageWithTheMouse) {
  // The image is larger than the 400 x 300 client area in both directions, so the origin has room
  // to move.
  ShowImage(1000, 800);
  View->SetMouseInteract(Mode(miScroll));
  View->SetScrollOrigin(300, 200);
  // Uses plain client coordinates, because a conversion from image pixels would shift with the
  // origin that the drag itself changes. Moving the mouse 100 to the right lowers the origin from
  // 300 to 200, and y stays.
  SendMessageW(View->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 100));
  SendMessageW(View->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(250, 100));
  SendMessageW(View->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(250, 100));
  EXPECT_EQ(View->OriginX(), 200);
  EXPECT_EQ(View->OriginY(), 200);
}

TEST_F(SelectionTest, MouseInteractKeepsConsistentModes) {
  // Two selection modes exclude each other, and the rectangle wins over the polygon here.
  View->SetMouseInteract(Mode(miSelect) | Mode(miSelectPolygon));
  EXPECT_EQ(View->MouseInteract(), Mode(miSelect));
  // Zoom and scroll may be on together but displace selecting. In the same way, moving and
  // resizing layers go together below and displace zoom.
  View->SetMouseInteract(Mode(miSelect) | Mode(miZoom) | Mode(miScroll));
  EXPECT_EQ(View->MouseInteract(), Mode(miZoom) | Mode(miScroll));
  View->SetMouseInteract(Mode(miMoveLayers) | Mode(miResizeLayers) | Mode(miZoom));
  EXPECT_EQ(View->MouseInteract(), Mode(miMoveLayers) | Mode(miResizeLayers));
}

}  // namespace

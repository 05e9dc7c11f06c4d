// The overview view: its selection follows what the main view shows, moving
// that selection scrolls the main view, and either view may be freed first.
#include <gtest/gtest.h>

#include "viewfixture_win32.h"

namespace {

// Drives two views on one form: a main view of 200 by 150 showing a 400 by 300 gradient, and a
// smaller overview beside it. SetUp leaves them unlinked, so each test calls LinkOverviewView
// itself. From then on both show the same bitmap object, and position flows both ways: scrolling
// or zooming the main view moves the overview's selection, and dragging the selection scrolls the
// main view. That sharing is why the last test frees each side in turn.
class OverviewTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    SetClientSize(200, 150);
    ShowGradient(400, 300);
    Overview = new TImagingView(Form);
    Overview->SetParent(Form);
    Overview->SetBounds(400, 0, 220, 180);
    Overview->HandleNeeded();
  }

  // The main view's visible area in bitmap pixels, right and bottom excluded.
  TRect Visible() const {
    return TRect{View->ClientToBitmapX(View->OffsetX()), View->ClientToBitmapY(View->OffsetY()),
                 View->ClientToBitmapX(View->OffsetX() + View->ExtentX()),
                 View->ClientToBitmapY(View->OffsetY() + View->ExtentY())};
  }

  void ExpectSelectionIsVisibleArea() {
    const TRect V = Visible();
    EXPECT_EQ(Overview->GetSelectionLeft(), V.Left);
    EXPECT_EQ(Overview->GetSelectionTop(), V.Top);
    // The selection's right and bottom are the last pixels inside it, while V ends one past them:
    // a V.Right of 320 matches a selection ending at 319.
    EXPECT_EQ(Overview->GetSelectionRight(), V.Right - 1);
    EXPECT_EQ(Overview->GetSelectionBottom(), V.Bottom - 1);
  }

  TImagingView* Overview = nullptr;
};

TEST_F(OverviewTest, TheOverviewShowsTheImageAndSelectsWhatTheMainViewShows) {
  View->LinkOverviewView(Overview);
  EXPECT_EQ(Overview->GetDisplayedBitmap(), View->GetDisplayedBitmap());
  EXPECT_TRUE(Overview->AutoFit());
  // At 100 percent the 220 wide overview could not hold 400 columns, so fitting has to shrink the
  // image.
  EXPECT_LT(Overview->Zoom(), 100);
  ASSERT_TRUE(Overview->Selected());
  ExpectSelectionIsVisibleArea();
  EXPECT_EQ(Overview->FixedSelectionWidth, Visible().Right - Visible().Left);
  EXPECT_EQ(Overview->SelectionAspectRatio(), 0);

  View->SetScrollOrigin(120, 70);
  ASSERT_EQ(View->OriginX(), 120);
  ExpectSelectionIsVisibleArea();
  EXPECT_EQ(Overview->GetSelectionLeft(), 120);

  View->SetZoomPercent(200);
  ExpectSelectionIsVisibleArea();
}

TEST_F(OverviewTest, DraggingTheOverviewsSelectionScrollsTheMainView) {
  View->LinkOverviewView(Overview);
  Overview->PaintBackBuffer(TRect{0, 0, Overview->GetViewWidth(), Overview->GetViewHeight()});
  const auto At = [&](std::int32_t BX, std::int32_t BY) {
    return MAKELPARAM(Overview->BitmapToClientX(BX), Overview->BitmapToClientY(BY));
  };
  // The press lands inside the selection, which covers the main view's visible area from the
  // top-left corner, so the moves drag it.
  SendMessageW(Overview->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, At(50, 40));
  SendMessageW(Overview->Handle(), WM_MOUSEMOVE, MK_LBUTTON, At(100, 70));
  SendMessageW(Overview->Handle(), WM_MOUSEMOVE, MK_LBUTTON, At(150, 100));
  SendMessageW(Overview->Handle(), WM_LBUTTONUP, 0, At(150, 100));
  // The bound is loose because, at the reduced zoom, one client pixel spans more than one bitmap
  // pixel.
  EXPECT_GT(Overview->GetSelectionLeft(), 50);
  EXPECT_EQ(View->OriginX(), Overview->GetSelectionLeft());
  EXPECT_EQ(View->OriginY(), Overview->GetSelectionTop());
  ExpectSelectionIsVisibleArea();
}

TEST_F(OverviewTest, EitherViewMayBeFreedWhileLinked) {
  View->LinkOverviewView(Overview);
  // Taken off the form first: the form keeps a freed child window in its list.
  Overview->SetParent(nullptr);
  delete Overview;
  EXPECT_EQ(View->OverviewView(), nullptr);
  View->SetScrollOrigin(30, 20);
  View->Update();
  View->Paint();
  EXPECT_EQ(View->OriginX(), 30);

  // Freed first, the main view hands the overview a bitmap of its own.
  auto* Main = new TImagingView(Form);
  Main->SetParent(Form);
  Main->HandleNeeded();
  Main->GetDisplayedBitmap()->AllocatePixels(50, 40, ie24RGB);
  Main->Update();
  auto* Other = new TImagingView(Form);
  Other->SetParent(Form);
  Other->HandleNeeded();
  Main->LinkOverviewView(Other);
  ASSERT_EQ(Other->GetDisplayedBitmap(), Main->GetDisplayedBitmap());
  Main->SetParent(nullptr);
  delete Main;
  // The main view's bitmap was 50 wide; a width of 0 shows that the overview has let go of it.
  EXPECT_EQ(Other->GetDisplayedBitmap()->GetWidth(), 0);
  Other->Update();
  Other->Paint();
  EXPECT_EQ(Other->OnSelectionChanging, nullptr);
}

}  // namespace

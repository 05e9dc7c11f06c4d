#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>
#include <vector>

#include "buttons.h"
#include "extctrls.h"
#include "forms.h"
#include "framework/guitesting.h"
#include "stdctrls.h"

namespace {

class PaintedControls : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Form = new TForm(Application);
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 300, 200);
    Form->SetColor(clWhite);
  }

  // A Width x Height picture of Fill with a Key-coloured left column.
  static void Picture(TBitmap& Bitmap, std::int32_t Width, std::int32_t Height, TColor Fill, TColor Key) {
    Bitmap.SetPixelFormat(pf24bit);
    Bitmap.SetSize(Width, Height);
    Bitmap.Canvas().Brush().SetColor(Fill);
    Bitmap.Canvas().FillRect(TRect{0, 0, Width, Height});
    Bitmap.Canvas().Brush().SetColor(Key);
    Bitmap.Canvas().FillRect(TRect{0, 0, 1, Height});
  }

  // A control of the form's, placed on Parent.
  template <typename TControlClass>
  TControlClass* Placed(TWinControl* Parent, std::int32_t Left, std::int32_t Top, std::int32_t Size) {
    auto* Control = new TControlClass(Form);
    Control->SetParent(Parent);
    Control->SetBounds(Left, Top, Size, Size);
    return Control;
  }

  TColor Shown(std::int32_t X, std::int32_t Y) {
    UpdateWindow(Form->Handle());
    return Form->Canvas().Pixels(X, Y);
  }

  TForm* Form = nullptr;
};

// A painted control whose painting fails, as a broken picture would make it.
class TFailingPainter : public TGraphicControl {
 public:
  using TGraphicControl::TGraphicControl;
  // The context the parent painted it on.
  HDC PaintedOn = nullptr;

 protected:
  void Paint() override {
    PaintedOn = Canvas().Handle();
    throw Exception("cannot paint");
  }
};

// A window that paints itself and fails the same way.
class TFailingWindow : public TCustomControl {
 public:
  using TCustomControl::TCustomControl;

 protected:
  void Paint() override { throw Exception("cannot paint"); }
};

// A paint that raises is reported once and still ends: the window is left
// validated, so it is not painted (and reported) again and again, and the
// painting context goes back to the platform.
TEST_F(PaintedControls, APaintThatRaisesIsReportedOnceAndEndsItsPaint) {
  std::vector<std::string> Reports;
  Application->OnException = [&](TObject*, const Exception& E) { Reports.push_back(E.Message()); };
  // On a window that the platform paints, with a context from its cache.
  auto* Box = Placed<TScrollBox>(Form, 0, 0, 90);
  auto* Painter = Placed<TFailingPainter>(Box, 10, 10, 50);
  auto* Window = Placed<TFailingWindow>(Form, 100, 10, 50);
  Form->Show();
  RunUntil([] { return false; }, std::chrono::milliseconds(300));
  EXPECT_EQ(Reports, (std::vector<std::string>{"cannot paint", "cannot paint"}));
  for (TWinControl* Painted : {static_cast<TWinControl*>(Box), static_cast<TWinControl*>(Window)}) {
    RECT Update;
    EXPECT_FALSE(GetUpdateRect(Painted->Handle(), &Update, FALSE));
  }
  ASSERT_NE(Painter->PaintedOn, nullptr);
  EXPECT_EQ(ReleaseDC(Box->Handle(), Painter->PaintedOn), 0) << "the failed paint kept its context";
}

TEST_F(PaintedControls, AnImageIsPlacedStretchedOrCentredAndMayBeTransparent) {
  auto* Image = new TImage(Form);
  Image->SetParent(Form);
  Image->SetBounds(10, 10, 100, 50);
  Picture(Image->Picture(), 20, 10, clBlue, clLime);
  EXPECT_EQ(Image->DestRect(), (TRect{0, 0, 20, 10}));
  Image->SetCenter(true);
  EXPECT_EQ(Image->DestRect(), (TRect{40, 20, 60, 30}));
  Image->SetStretch(true);
  EXPECT_EQ(Image->DestRect(), (TRect{0, 0, 100, 50}));
  Image->SetProportional(true);
  Image->SetBounds(10, 10, 100, 100);
  EXPECT_EQ(Image->DestRect(), (TRect{0, 25, 100, 75}));

  Form->Show();
  EXPECT_EQ(Shown(10 + 50, 10 + 50), clBlue);
  EXPECT_EQ(Shown(10 + 50, 10 + 10), clWhite);
  EXPECT_EQ(Shown(10 + 1, 10 + 50), clLime);
  Image->SetTransparent(true);
  EXPECT_EQ(Shown(10 + 1, 10 + 50), clWhite);
  EXPECT_EQ(Shown(10 + 50, 10 + 50), clBlue);
}

// Pixels written into the picture directly show once it is marked modified.
TEST_F(PaintedControls, AnImageRepaintsWhenItsPictureIsMarkedModified) {
  auto* Image = new TImage(Form);
  Image->SetParent(Form);
  Image->SetBounds(10, 10, 20, 10);
  Picture(Image->Picture(), 20, 10, clBlue, clBlue);
  Form->Show();
  ASSERT_EQ(Shown(15, 15), clBlue);
  auto* Row = static_cast<std::uint8_t*>(Image->Picture().ScanLine(5));
  // Blue, green, red: a red pixel.
  Row[3 * 5 + 0] = 0;
  Row[3 * 5 + 2] = 255;
  EXPECT_EQ(Shown(15, 15), clBlue) << "the control cannot see the write";
  Image->Picture().Modified();
  EXPECT_EQ(Shown(15, 15), clRed);
}

TEST_F(PaintedControls, SpeedButtonsOfAGroupAreDownOneAtATime) {
  std::vector<TSpeedButton*> Buttons;
  for (int Index = 0; Index < 3; ++Index) {
    auto* Button = new TSpeedButton(Form);
    Button->SetParent(Form);
    Button->SetBounds(10 + 30 * Index, 10, 23, 22);
    Button->SetGroupIndex(Index < 2 ? 1 : 0);
    Buttons.push_back(Button);
  }
  Buttons[0]->SetAllowAllUp(true);
  int Clicks = 0;
  for (TSpeedButton* Button : Buttons) Button->OnClick = [&](TObject*) { ++Clicks; };
  const auto ClickAt = [&](int X) {
    SendMessageW(Form->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(X, 15));
    SendMessageW(Form->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(X, 15));
  };
  ClickAt(15);
  EXPECT_TRUE(Buttons[0]->Down());
  ClickAt(45);
  EXPECT_FALSE(Buttons[0]->Down());
  EXPECT_TRUE(Buttons[1]->Down());
  // Down without AllowAllUp stays down; with it a click lifts it.
  ClickAt(45);
  EXPECT_TRUE(Buttons[1]->Down());
  Buttons[0]->SetDown(true);
  ClickAt(15);
  EXPECT_FALSE(Buttons[0]->Down());
  // Outside a group a button is never down.
  ClickAt(75);
  Buttons[2]->SetDown(true);
  EXPECT_FALSE(Buttons[2]->Down());
  EXPECT_EQ(Clicks, 5);
}

TEST_F(PaintedControls, ASpeedButtonDrawsItsGlyphWithoutTheTransparentColour) {
  auto* Button = new TSpeedButton(Form);
  Button->SetParent(Form);
  Button->SetBounds(10, 10, 24, 24);
  Button->SetFlat(true);
  Picture(Button->Glyph(), 8, 8, clRed, clFuchsia);
  Form->Show();
  // The 8 x 8 glyph is centred: from (8, 8) within the button.
  EXPECT_EQ(Shown(10 + 12, 10 + 12), clRed);
  EXPECT_EQ(Shown(10 + 8, 10 + 12), clWhite);
  // Disabled, its shape is drawn in the shadow colour.
  Button->SetEnabled(false);
  EXPECT_EQ(Shown(10 + 12, 10 + 12), ColorToRGB(clBtnShadow));
}

// The parent's painting reaches a painted control through its window
// procedure, so that a procedure put in its place paints it instead.
TEST_F(PaintedControls, APaintedControlIsPaintedThroughItsWindowProcedure) {
  auto* Button = Placed<TSpeedButton>(Form, 10, 10, 24);
  int Paints = 0;
  Button->SetWindowProc([&](TMessage& Message) {
    if (Message.Msg != WM_PAINT) {
      Button->WndProc(Message);
      return;
    }
    ++Paints;
    EXPECT_EQ(reinterpret_cast<HDC>(Message.WParam), Button->Canvas().Handle());
    Button->Canvas().Brush().SetColor(clBlue);
    Button->Canvas().FillRect({0, 0, 24, 24});
  });
  Form->Show();
  EXPECT_EQ(Shown(10 + 12, 10 + 12), clBlue);
  EXPECT_GE(Paints, 1);
}

// Glyph and caption follow Layout and Margin; right-to-left reading swaps
// the glyph's side.
TEST_F(PaintedControls, ASpeedButtonPlacesItsGlyphByLayoutMarginAndReadingOrder) {
  auto* Button = new TSpeedButton(Form);
  Button->SetParent(Form);
  Button->SetBounds(10, 10, 60, 24);
  Button->SetFlat(true);
  Picture(Button->Glyph(), 8, 8, clRed, clFuchsia);
  Button->SetMargin(3);
  Form->Show();
  EXPECT_EQ(Shown(10 + 3 + 4, 10 + 12), clRed);
  Button->SetBiDiMode(bdRightToLeft);
  EXPECT_EQ(Shown(10 + 3 + 4, 10 + 12), clWhite);
  EXPECT_EQ(Shown(10 + 60 - 3 - 4, 10 + 12), clRed);
  Button->SetLayout(blGlyphTop);
  EXPECT_EQ(Shown(10 + 30, 10 + 3 + 4), clRed);
}

TEST_F(PaintedControls, ARightToLeftWindowReadsFromTheRightAndKeepsItsText) {
  auto* Button = new TButton(Form);
  Button->SetParent(Form);
  Button->SetCaption(L"OK");
  Form->Show();
  EXPECT_EQ(GetWindowLongW(Button->Handle(), GWL_EXSTYLE) & WS_EX_RTLREADING, 0);
  Button->SetBiDiMode(bdRightToLeft);
  EXPECT_TRUE(Button->UseRightToLeftReading());
  EXPECT_NE(GetWindowLongW(Button->Handle(), GWL_EXSTYLE) & WS_EX_RTLREADING, 0);
  EXPECT_EQ(Button->DrawTextBiDiModeFlagsReadingOnly(), static_cast<UINT>(DT_RTLREADING));
  wchar_t Text[8];
  GetWindowTextW(Button->Handle(), Text, 8);
  EXPECT_EQ(std::wstring(Text), L"OK");
  Button->SetBiDiMode(bdLeftToRight);
  EXPECT_EQ(GetWindowLongW(Button->Handle(), GWL_EXSTYLE) & WS_EX_RTLREADING, 0);
}

TEST_F(PaintedControls, AScrollBoxScrollsItsChildrenWhenTheyReachBeyondIt) {
  auto* Box = new TScrollBox(Form);
  Box->SetParent(Form);
  Box->SetBounds(0, 0, 120, 120);
  auto* Near = new TButton(Form);
  Near->SetParent(Box);
  Near->SetBounds(5, 5, 50, 20);
  Form->Show();
  const HWND Window = Box->Handle();
  // Everything fits: no bars.
  EXPECT_EQ(GetWindowLongW(Window, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), 0);
  auto* Far = new TButton(Form);
  Far->SetParent(Box);
  Far->SetBounds(5, 300, 50, 20);
  EXPECT_NE(GetWindowLongW(Window, GWL_STYLE) & WS_VSCROLL, 0);
  EXPECT_EQ(GetWindowLongW(Window, GWL_STYLE) & WS_HSCROLL, 0);
  SCROLLINFO Info{sizeof Info, SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(Window, SB_VERT, &Info);
  EXPECT_EQ(Info.nMax, 319);
  EXPECT_EQ(static_cast<std::int32_t>(Info.nPage), Box->ClientHeight());

  SendMessageW(Window, WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(Box->VertPosition(), 8);
  EXPECT_EQ(Near->Top(), -3);
  SendMessageW(Window, WM_VSCROLL, SB_BOTTOM, 0);
  // At the end the far button's bottom meets the box's.
  EXPECT_EQ(Far->Top() + Far->Height(), Box->ClientHeight());
  RECT Placed;
  GetWindowRect(Far->Handle(), &Placed);
  MapWindowPoints(nullptr, Window, reinterpret_cast<POINT*>(&Placed), 2);
  EXPECT_EQ(Placed.top, Far->Top());
  // Without the far button the box scrolls back.
  delete Far;
  EXPECT_EQ(Box->VertPosition(), 0);
  EXPECT_EQ(Near->Top(), 5);
}

}  // namespace

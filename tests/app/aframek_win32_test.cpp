#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <vector>

#include "aframek.h"
#include "extctrls.h"
#include "forms.h"
#include "framework/guitesting.h"

namespace {

// A picture colour whose channels all differ, so that inversions and masks show.
constexpr TColor Picture = static_cast<TColor>(RGB(0x30, 0x60, 0x90));
constexpr TColor Inverted = static_cast<TColor>(RGB(0xCF, 0x9F, 0x6F));

// A shown form covered by a one-colour picture, with a frame over it.
class StampFrame : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Form = new TForm(Application);
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 200, 150);
    auto* Image = new TImage(Form);
    Image->SetParent(Form);
    Image->SetAlign(alClient);
    Image->SetStretch(true);
    Image->Picture().SetSize(4, 4);
    Image->Picture().Canvas().Brush().SetColor(Picture);
    Image->Picture().Canvas().FillRect(TRect{0, 0, 4, 4});
    Frame = new TAframek(Form);
    Frame->SetParent(Form);
    Frame->SetBounds(40, 30, 100, 60);
    Form->Show();
  }

  // The frame's pixel once the form and the frame have painted.
  TColor FramePixel(std::int32_t X, std::int32_t Y) {
    RedrawWindow(Form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    return Frame->Canvas().Pixels(X, Y);
  }

  TForm* Form = nullptr;
  TAframek* Frame = nullptr;
};

TEST_F(StampFrame, ShowsWhatLiesBeneathThroughItsRasterOperation) {
  Frame->SetCtl3D(false);
  struct Case {
    TAframekStyle Style;
    TColor Color;
    TColor Expected;
  };
  // The frame's colour is the destination and its brush the pattern.
  const Case Cases[] = {
      {gsSrcAnd, clWhite, Picture},
      {gsSrcInvert, clWhite, Inverted},
      {gsSrcCopy, clWhite, Picture},
      {gsNotSrcCopy, clWhite, Inverted},
      {gsMergeCopy, clWhite, Picture},
      {gsSrcPaint, clWhite, clWhite},
      {gsMergePaint, clWhite, clWhite},
      {gsPatCopy, clWhite, clWhite},
      {gsPatPaint, clWhite, clWhite},
      {gsWhiteness, clWhite, clWhite},
      {gsBlackness, clWhite, clBlack},
      {gsDstInvert, clWhite, clBlack},
      {gsSrcErase, clWhite, clBlack},
      {gsNotSrcErase, clWhite, clBlack},
      {gsPatInvert, clWhite, clBlack},
      {gsSrcAnd, clFuchsia, static_cast<TColor>(RGB(0x30, 0x00, 0x90))},
      {gsSrcInvert, clFuchsia, static_cast<TColor>(RGB(0xCF, 0x60, 0x6F))},
  };
  for (const Case& Each : Cases) {
    Frame->SetStyle(Each.Style);
    Frame->SetColor(Each.Color);
    EXPECT_EQ(FramePixel(50, 30), Each.Expected) << "style " << int(Each.Style) << " colour " << Each.Color;
  }
}

TEST_F(StampFrame, DrawsARaisedEdgeWhileCtl3DIsOn) {
  int Paints = 0;
  Frame->OnPaint = [&](TObject* Sender) {
    EXPECT_EQ(Sender, Frame);
    ++Paints;
  };
  EXPECT_TRUE(Frame->Ctl3D());
  EXPECT_EQ(Frame->Style(), gsSrcAnd);
  EXPECT_EQ(Frame->Color(), clWhite);
  EXPECT_EQ(FramePixel(0, 0), static_cast<TColor>(GetSysColor(COLOR_BTNHIGHLIGHT)));
  EXPECT_EQ(FramePixel(99, 59), static_cast<TColor>(GetSysColor(COLOR_BTNSHADOW)));
  EXPECT_EQ(FramePixel(1, 1), Picture);
  EXPECT_GT(Paints, 0);
  Frame->SetCtl3D(false);
  EXPECT_EQ(FramePixel(0, 0), Picture);
  EXPECT_EQ(FramePixel(99, 59), Picture);
}

TEST_F(StampFrame, RepaintingAloneShowsNoTraceOfItsEarlierPicture) {
  Frame->SetCtl3D(false);
  // The first painting leaves a mark on the frame, as a stamp text does.
  bool Mark = true;
  Frame->OnPaint = [&](TObject*) {
    if (!Mark) return;
    Frame->Canvas().Brush().SetColor(clRed);
    Frame->Canvas().FillRect(TRect{10, 10, 60, 40});
  };
  EXPECT_EQ(FramePixel(20, 20), clRed);
  // Painted again by itself, without its parent: the mark is gone, the
  // picture beneath shows.
  Mark = false;
  Frame->Repaint();
  EXPECT_EQ(Frame->Canvas().Pixels(20, 20), Picture);
}

TEST_F(StampFrame, ANewLookMakesANewWindow) {
  HWND Window = Frame->Handle();
  EXPECT_NE(GetWindowLongW(Window, GWL_EXSTYLE) & WS_EX_TRANSPARENT, 0);
  Frame->SetStyle(gsSrcAnd);
  Frame->SetColor(clWhite);
  Frame->SetCtl3D(true);
  EXPECT_TRUE(IsWindow(Window)) << "an unchanged value keeps the window";
  const auto Recreated = [&](const std::function<void()>& Change) {
    Change();
    const bool Gone = IsWindow(Window) == FALSE;
    Window = Frame->Handle();
    return Gone;
  };
  EXPECT_TRUE(Recreated([&] { Frame->SetStyle(gsSrcInvert); }));
  EXPECT_TRUE(Recreated([&] { Frame->SetColor(clYellow); }));
  EXPECT_TRUE(Recreated([&] { Frame->SetCtl3D(false); }));
  EXPECT_NE(GetWindowLongW(Window, GWL_EXSTYLE) & WS_EX_TRANSPARENT, 0);
}

// The system commands sent to any window of this thread, seen by a hook.
std::vector<WPARAM> SystemCommands;

LRESULT CALLBACK RecordSystemCommand(int Code, WPARAM WParam, LPARAM LParam) {
  const auto* Sent = reinterpret_cast<const CWPSTRUCT*>(LParam);
  if (Code == HC_ACTION && Sent->message == WM_SYSCOMMAND) SystemCommands.push_back(Sent->wParam);
  return CallNextHookEx(nullptr, Code, WParam, LParam);
}

class StampFrameDrag : public StampFrame {
 protected:
  void SetUp() override {
    StampFrame::SetUp();
    SystemCommands.clear();
    Hook = SetWindowsHookExW(WH_CALLWNDPROC, RecordSystemCommand, nullptr, GetCurrentThreadId());
    ASSERT_NE(Hook, nullptr);
    Frame->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, std::int32_t, std::int32_t) { ++Presses; };
    Frame->OnMove = [this](TObject*) { ++Moves; };
  }
  void TearDown() override {
    UnhookWindowsHookEx(Hook);
    StampFrame::TearDown();
  }

  // A press of the left button in the frame; the release waits in the queue,
  // where the window system's drag finds it and ends.
  void Press() {
    PostMessageW(Frame->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    SendMessageW(Frame->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    Application->ProcessMessages();
  }

  HHOOK Hook = nullptr;
  int Presses = 0;
  int Moves = 0;
};

TEST_F(StampFrameDrag, APressHandsTheFrameToTheWindowSystemsDrag) {
  Press();
  EXPECT_EQ(SystemCommands, std::vector<WPARAM>{0xF012});
  EXPECT_EQ(Presses, 0) << "the drag takes the press";
  EXPECT_EQ(GetCapture(), nullptr);
  // The next move of the window ends the drag, once.
  Frame->SetLeft(Frame->Left() + 7);
  EXPECT_EQ(Moves, 1);
  Frame->SetLeft(Frame->Left() + 7);
  EXPECT_EQ(Moves, 1);
}

TEST_F(StampFrameDrag, AnAlignedFrameTakesAPressAsAnyControl) {
  Frame->SetAlign(alTop);
  Press();
  EXPECT_TRUE(SystemCommands.empty());
  EXPECT_EQ(Presses, 1);
  // No drag was started, so a later move is none of its doing.
  Frame->SetAlign(alNone);
  Frame->SetLeft(Frame->Left() + 7);
  EXPECT_EQ(Moves, 0);
}

}  // namespace

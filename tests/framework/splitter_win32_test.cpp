#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>

#include "extctrls.h"
#include "forms.h"
#include "framework/guitesting.h"

namespace {

class Splitters : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    NewForm();
  }

  // A borderless form whose client area is 400 x 300.
  void NewForm() {
    Form = new TForm(Application);
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 400, 300);
  }

  TPanel* AddPanel(TAlign Align) {
    auto* Panel = new TPanel(Form);
    Panel->SetParent(Form);
    Panel->SetAlign(Align);
    return Panel;
  }

  // The left button pressed at From, the mouse moved to each point with
  // it held, and released at the last, on the form's window.
  void Drag(TPoint From, std::initializer_list<TPoint> Path) {
    const HWND Window = Form->Handle();
    SendMessageW(Window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(From.X, From.Y));
    TPoint Last = From;
    for (const TPoint Point : Path) {
      SendMessageW(Window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(Point.X, Point.Y));
      Last = Point;
    }
    SendMessageW(Window, WM_LBUTTONUP, 0, MAKELPARAM(Last.X, Last.Y));
  }

  TForm* Form = nullptr;
};

TEST_F(Splitters, ASplitterSitsBetweenALeftPanelAndTheRestWithTheResizeCursor) {
  auto* Left = AddPanel(alLeft);
  Left->SetWidth(233);
  auto* Splitter = new TSplitter(Form);
  Splitter->SetParent(Form);
  Splitter->SetWidth(8);
  auto* Rest = AddPanel(alClient);
  Form->Show();
  EXPECT_EQ(Splitter->Align(), alLeft);
  EXPECT_EQ(Splitter->MinSize(), 30);
  EXPECT_EQ(Splitter->BoundsRect(), (TRect{233, 0, 241, 300}));
  EXPECT_EQ(Rest->BoundsRect(), (TRect{241, 0, 400, 300}));
  EXPECT_EQ(Form->ControlAtPos(TPoint{236, 100}), Splitter);
  EXPECT_EQ(Splitter->Cursor(), crSizeWE);
  Splitter->SetAlign(alTop);
  EXPECT_EQ(Splitter->Cursor(), crSizeNS);
}

// For each side: a 100-pixel neighbour aligned there, an 8-pixel splitter
// beside it and a panel filling the rest, dragged by the splitter's middle.
TEST_F(Splitters, DraggingResizesTheNeighbourOnItsSideWithinMinSizeForBothSides) {
  const struct {
    TAlign Side;
    // The neighbour grows when the mouse moves down or right.
    int Growth;
    // The edge of the splitter and of the rest that follow the neighbour,
    // and where they are once it is 150 pixels.
    std::int32_t TRect::*Edge;
    std::int32_t SplitterEdge;
    std::int32_t RestEdge;
  } Cases[] = {{alLeft, 1, &TRect::Left, 150, 158},
               {alRight, -1, &TRect::Right, 250, 242},
               {alTop, 1, &TRect::Top, 150, 158},
               {alBottom, -1, &TRect::Bottom, 150, 142}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(static_cast<int>(Case.Side));
    // A fresh form for each side: the aligned order is the order of creation.
    delete Form;
    NewForm();
    const bool Horizontal = Case.Side == alLeft || Case.Side == alRight;
    auto* Neighbour = AddPanel(Case.Side);
    Neighbour->SetBounds(0, 0, 100, 100);
    auto* Splitter = new TSplitter(Form);
    Splitter->SetParent(Form);
    Splitter->SetAlign(Case.Side);
    Splitter->SetBounds(0, 0, 8, 8);
    // A bar of another axis takes no room from this one.
    auto* Bar = AddPanel(Horizontal ? alTop : alLeft);
    Bar->SetBounds(0, 0, 20, 20);
    auto* Rest = AddPanel(alClient);
    int Moves = 0;
    Splitter->OnMoved = [&](TObject* Sender) {
      EXPECT_EQ(Sender, Splitter);
      ++Moves;
    };
    Form->Show();
    const auto Size = [&] { return Horizontal ? Neighbour->Width() : Neighbour->Height(); };
    const auto Grip = [&] {
      const TRect Bounds = Splitter->BoundsRect();
      return TPoint{(Bounds.Left + Bounds.Right) / 2, (Bounds.Top + Bounds.Bottom) / 2};
    };
    const auto Beyond = [&](TPoint Point, int Distance) {
      return Horizontal ? TPoint{Point.X + Distance, Point.Y} : TPoint{Point.X, Point.Y + Distance};
    };

    const TPoint Start = Grip();
    Drag(Start, {Beyond(Start, Case.Growth * 20), Beyond(Start, Case.Growth * 50)});
    EXPECT_EQ(Size(), 150);
    EXPECT_EQ(Moves, 1);
    EXPECT_EQ(Splitter->BoundsRect().*Case.Edge, Case.SplitterEdge);
    EXPECT_EQ(Rest->BoundsRect().*Case.Edge, Case.RestEdge);

    // Far beyond either end: the neighbour keeps MinSize, and so does the
    // space on the other side (the extent less the splitter and the
    // neighbour).
    Drag(Grip(), {Beyond(Grip(), -Case.Growth * 1000)});
    EXPECT_EQ(Size(), 30);
    Drag(Grip(), {Beyond(Grip(), Case.Growth * 1000)});
    EXPECT_EQ(Size(), (Horizontal ? 400 : 300) - 8 - 30);
    EXPECT_EQ(Moves, 3);
    // A click without a move changes nothing and reports no move.
    Drag(Grip(), {});
    EXPECT_EQ(Moves, 3);
  }
}

TEST_F(Splitters, ASplitterWithNothingOnItsSideIgnoresDrags) {
  auto* Splitter = new TSplitter(Form);
  Splitter->SetParent(Form);
  auto* Left = AddPanel(alLeft);
  Left->SetWidth(120);
  AddPanel(alClient);
  Form->Show();
  // The splitter came first: it sits at the form's edge, with nothing on its left.
  EXPECT_EQ(Splitter->Left(), 0);
  Drag(TPoint{1, 50}, {TPoint{60, 50}});
  EXPECT_EQ(Left->Width(), 120);
  EXPECT_EQ(Splitter->Left(), 0);
}

}  // namespace

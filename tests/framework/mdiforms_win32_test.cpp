/*
 * Checks MDI frames and their children against the real windows: where the client window lies, the
 * order of the children, their window states, closing, and arranging. The tests make a frame first
 * and then add children, since a child can only be shown when the main form is an MDI frame.
 * Positions are compared in the coordinates of the client window, the parent of the child windows.
 * Where closing may finish later, the message loop runs until the child reports its destruction.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <vector>

#include "extctrls.h"
#include "forms.h"
#include "framework/guitesting.h"
#include "framework/mditesting.h"

namespace {

class MDIForms : public GuiTest {
 protected:
  // The placement test counts on this size: its expected rectangles end at 500 and 300.
  static TForm* MakeFrame() { return mditesting::MakeFrame(500, 300); }
  static TForm* AddChild(const wchar_t* Caption) { return mditesting::AddChild(Caption); }
};

// Where a child window lies in its parent's client area.
TRect PlaceInParent(HWND Window) {
  // GetWindowRect answers in screen coordinates. Mapping from nullptr, the screen, with a count of
  // two converts both corners of the rectangle at once.
  RECT R;
  GetWindowRect(Window, &R);
  MapWindowPoints(nullptr, GetParent(Window), reinterpret_cast<POINT*>(&R), 2);
  return {R.left, R.top, R.right, R.bottom};
}

// Right and bottom edges are exclusive, so windows that only touch do not overlap: one ending at
// 250 and one starting at 250 give false.
bool Overlap(const TRect& A, const TRect& B) {
  return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

TEST_F(MDIForms, TheClientWindowFillsWhatAlignedControlsLeaveAndHoldsTheChildrenActiveFirst) {
  TForm* Frame = MakeFrame();
  auto* Bar = new TPanel(Frame);
  Bar->SetParent(Frame);
  Bar->SetHeight(30);
  Bar->SetAlign(alTop);
  auto* Side = new TPanel(Frame);
  Side->SetParent(Frame);
  Side->SetWidth(40);
  Side->SetAlign(alLeft);
  ASSERT_NE(Frame->ClientHandle(), nullptr);
  // The panels take 30 pixels at the top and 40 at the left, and the client window gets the rest.
  EXPECT_EQ(PlaceInParent(Frame->ClientHandle()), (TRect{40, 30, 500, 300}));
  // The frame's sizing keeps the client window beside the controls.
  Frame->SetClientHeight(250);
  EXPECT_EQ(PlaceInParent(Frame->ClientHandle()), (TRect{40, 30, 500, 250}));

  TForm* First = AddChild(L"first");
  TForm* Second = AddChild(L"second");
  TForm* Third = AddChild(L"third");
  EXPECT_EQ(Frame->MDIChildCount(), 3);
  for (TForm* Child : {First, Second, Third}) EXPECT_EQ(GetParent(Child->Handle()), Frame->ClientHandle());
  EXPECT_EQ(Frame->ActiveMDIChild(), Third);
  EXPECT_EQ(Frame->MDIChildren(0), Third);
  // Index 0 is the active child and higher indexes lie further back, so the child added first
  // comes last.
  EXPECT_EQ(Frame->MDIChildren(2), First);
  EXPECT_THROW(Frame->MDIChildren(3), std::out_of_range);
  // A child's bounds are in the client window's coordinates.
  EXPECT_EQ(PlaceInParent(Second->Handle()), Second->BoundsRect());

  // The child is visible already; showing it again activates it and moves it to index 0.
  First->Show();
  EXPECT_EQ(Frame->ActiveMDIChild(), First);
  EXPECT_EQ(Frame->MDIChildren(0), First);
  EXPECT_THROW(First->SetFormStyle(fsNormal), Exception);
  // An ordinary form has no client window and no children.
  TForm Plain(nullptr);
  Plain.Show();
  EXPECT_EQ(Plain.ClientHandle(), nullptr);
  EXPECT_EQ(Plain.MDIChildCount(), 0);
  EXPECT_EQ(Plain.ActiveMDIChild(), nullptr);
}

TEST_F(MDIForms, AChildNeedsAnMDIFrameAsTheMainForm) {
  auto* Main = Application->CreateForm<TForm>();
  Main->Show();
  auto* Child = new TForm(Application);
  Child->SetFormStyle(fsMDIChild);
  try {
    Child->Show();
    // ADD_FAILURE lets the test go on, so the check after the handler still runs.
    ADD_FAILURE() << "a child was made without a frame";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Cannot create form. No MDI forms are currently active");
  }
  // The failed Show must not leave a window behind.
  EXPECT_FALSE(Child->HandleAllocated());
}

TEST_F(MDIForms, AChildIsMaximizedRestoredAndMinimizedInsideTheFrame) {
  TForm* Frame = MakeFrame();
  TForm* First = AddChild(L"first");
  TForm* Second = AddChild(L"second");
  const TRect Normal = Second->BoundsRect();
  RECT Inside;
  GetClientRect(Frame->ClientHandle(), &Inside);

  Second->SetWindowState(wsMaximized);
  EXPECT_EQ(Second->WindowState(), wsMaximized);
  EXPECT_TRUE(IsZoomed(Second->Handle()));
  // Its client area covers the client window's.
  RECT Client;
  GetClientRect(Second->Handle(), &Client);
  // Both corners are mapped into the client window's coordinates to compare them with Inside. The
  // borders of a maximized child may lie outside that area, so the checks ask for covering, not
  // equality.
  MapWindowPoints(Second->Handle(), Frame->ClientHandle(), reinterpret_cast<POINT*>(&Client), 2);
  EXPECT_LE(Client.left, 0);
  EXPECT_LE(Client.top, 0);
  EXPECT_GE(Client.right, Inside.right);
  EXPECT_GE(Client.bottom, Inside.bottom);

  Second->SetWindowState(wsNormal);
  EXPECT_EQ(Second->WindowState(), wsNormal);
  EXPECT_EQ(Second->BoundsRect(), Normal);

  First->SetWindowState(wsMinimized);
  EXPECT_EQ(First->WindowState(), wsMinimized);
  EXPECT_TRUE(IsIconic(First->Handle()));
  First->SetWindowState(wsNormal);
  EXPECT_EQ(First->WindowState(), wsNormal);

  // A state set before the first showing is taken then.
  auto* Third = new TForm(Application);
  Third->SetFormStyle(fsMDIChild);
  // There is no window yet, so the form only keeps the state, reports it at once and applies it in
  // Show.
  Third->SetWindowState(wsMaximized);
  EXPECT_EQ(Third->WindowState(), wsMaximized);
  Third->Show();
  EXPECT_TRUE(IsZoomed(Third->Handle()));
  EXPECT_EQ(Frame->ActiveMDIChild(), Third);
}

TEST_F(MDIForms, ClosingAChildFreesItAndActivatesAnother) {
  struct TCase {
    const char* Name;
    std::function<void(TForm& Child)> Close;
  };
  const TCase Cases[] = {
      {"Close", [](TForm& Child) { Child.Close(); }},
      {"system menu", [](TForm& Child) { PostMessageW(Child.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
      // The message loop passes the child's keys to the client window first.
      {"Ctrl+F4", [](TForm& Child) { PostMessageW(Child.Handle(), WM_KEYDOWN, VK_F4, 0); }},
  };
  // A posted key message does not change the key state, so Ctrl is set by hand for the Ctrl+F4
  // case. It stays set through all the cases.
  BYTE Keys[256];
  GetKeyboardState(Keys);
  Keys[VK_CONTROL] = 0x80;
  SetKeyboardState(Keys);
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TForm* Frame = MakeFrame();
    TForm* First = AddChild(L"first");
    TForm* Second = AddChild(L"second");
    bool Freed = false;
    Second->OnDestroy = [&](TObject*) { Freed = true; };
    Case.Close(*Second);
    // The posted cases do nothing until messages are handled. Waiting for OnDestroy covers them
    // and a direct Close alike.
    ASSERT_TRUE(RunUntil([&] { return Freed; }));
    EXPECT_EQ(Frame->MDIChildCount(), 1);
    EXPECT_EQ(Frame->ActiveMDIChild(), First);
    // The next case makes a frame of its own, so this one goes first.
    delete Frame;
  }
  // Without this, later tests on the same thread would find Ctrl held.
  Keys[VK_CONTROL] = 0;
  SetKeyboardState(Keys);
}

TEST_F(MDIForms, ThePlatformCascadesAndTilesTheChildren) {
  TForm* Frame = MakeFrame();
  std::vector<TForm*> Children;
  for (const wchar_t* Caption : {L"a", L"b", L"c"}) Children.push_back(AddChild(Caption));

  Frame->Cascade();
  // From the bottom child to the active one, each one step further down and
  // right than the one before, all of one size.
  std::vector<TRect> Places;
  // Index 0 is the active child at the front, so counting down lists the places in the order the
  // cascade lays them.
  for (int I = Frame->MDIChildCount() - 1; I >= 0; --I) Places.push_back(Frame->MDIChildren(I)->BoundsRect());
  const std::int32_t StepX = Places[1].Left - Places[0].Left;
  const std::int32_t StepY = Places[1].Top - Places[0].Top;
  EXPECT_GT(StepX, 0);
  EXPECT_GT(StepY, 0);
  for (std::size_t I = 1; I < Places.size(); ++I) {
    EXPECT_EQ(Places[I].Left - Places[I - 1].Left, StepX);
    EXPECT_EQ(Places[I].Top - Places[I - 1].Top, StepY);
    EXPECT_EQ(Places[I].Right - Places[I].Left, Places[0].Right - Places[0].Left);
  }

  for (const TTileMode Mode : {tbHorizontal, tbVertical}) {
    SCOPED_TRACE(Mode == tbHorizontal ? "horizontal" : "vertical");
    Frame->SetTileMode(Mode);
    Frame->Tile();
    for (std::size_t I = 0; I < Children.size(); ++I) {
      for (std::size_t J = I + 1; J < Children.size(); ++J) {
        EXPECT_FALSE(Overlap(Children[I]->BoundsRect(), Children[J]->BoundsRect()));
      }
    }
    // Stacked one above the other, or side by side.
    const TRect A = Children[0]->BoundsRect(), B = Children[1]->BoundsRect();
    // Horizontal tiling stacks the children, which then share a left edge; vertical tiling puts
    // them side by side with a common top.
    EXPECT_EQ(Mode == tbHorizontal ? A.Left : A.Top, Mode == tbHorizontal ? B.Left : B.Top);
  }
}

}  // namespace

/*
 * Drives a scroll bar on a form from both sides. Values set through the control are compared with
 * what the platform's own bar window reports, and scroll messages sent to the form come back as a
 * new position and as events. SetUp gives each test a fresh form and bar, so every test sets the
 * kind, range and page it relies on.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <vector>

#include "exceptions.h"
#include "forms.h"
#include "framework/guitesting.h"
#include "stdctrls.h"

namespace {

class ScrollBarControl : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Form = new TForm(Application);
    Form->SetBounds(0, 0, 400, 300);
    Bar = new TScrollBar(Form);
    Bar->SetParent(Form);
  }

  // The message the platform's bar sends its parent when the user scrolls.
  void UserScrolls(WORD Code) const {
    // The bar's handle in lParam marks the message as coming from a control and not from the
    // form's own scroll bar. Kind is read at each call, so the message follows the bar's present
    // direction.
    SendMessageW(Form->Handle(), Bar->Kind() == sbVertical ? WM_VSCROLL : WM_HSCROLL, Code,
                 reinterpret_cast<LPARAM>(Bar->Handle()));
  }

  TForm* Form = nullptr;
  TScrollBar* Bar = nullptr;
};

TEST_F(ScrollBarControl, TheWindowShowsTheRangePageAndPositionAndTheKind) {
  Bar->SetKind(sbVertical);
  EXPECT_EQ(Bar->Width(), 17);
  EXPECT_EQ(Bar->Height(), 121);
  // The arguments are position, minimum, maximum.
  Bar->SetParams(30, 10, 200);
  Bar->SetPageSize(20);
  EXPECT_NE(GetWindowLongW(Bar->Handle(), GWL_STYLE) & SBS_VERT, 0);
  SCROLLINFO Info{};
  Info.cbSize = sizeof Info;
  Info.fMask = SIF_ALL;
  GetScrollInfo(Bar->Handle(), SB_CTL, &Info);
  EXPECT_EQ(Info.nMin, 10);
  EXPECT_EQ(Info.nMax, 200);
  EXPECT_EQ(Info.nPage, 20U);
  EXPECT_EQ(Info.nPos, 30);
}

// A value out of range raises and changes nothing.
TEST_F(ScrollBarControl, ValuesOutOfRangeAreRefused) {
  Bar->SetParams(5, 0, 10);
  // Each call breaks one rule from the same start of 5 in 0..10: minimum above maximum, one past
  // either end, a maximum below the position, and a page of 12 where the range holds 11 values.
  for (const auto& Set : std::vector<std::function<void()>>{
           [&] { Bar->SetParams(5, 10, 0); }, [&] { Bar->SetPosition(11); }, [&] { Bar->SetPosition(-1); },
           [&] { Bar->SetMax(4); }, [&] { Bar->SetPageSize(12); }}) {
    try {
      Set();
      ADD_FAILURE() << "no exception";
    } catch (const Exception& E) {
      EXPECT_EQ(E.Message(), "Scroll bar property out of range");
    }
    EXPECT_EQ(Bar->Position(), 5);
    EXPECT_EQ(Bar->Min(), 0);
    EXPECT_EQ(Bar->Max(), 10);
  }
}

// The user's scrolling reaches the bar through its parent: arrows step by
// SmallChange, the track by LargeChange, the ends go to Min and to the last
// position a page allows; OnScroll may move where it ends.
TEST_F(ScrollBarControl, TheUsersScrollingMovesThePosition) {
  for (const TScrollBarKind Kind : {sbHorizontal, sbVertical}) {
    SCOPED_TRACE(Kind);
    Bar->SetKind(Kind);
    Bar->SetParams(50, 0, 100);
    Bar->SetPageSize(10);
    Bar->SetSmallChange(3);
    Bar->SetLargeChange(25);
    std::vector<std::int32_t> Changes;
    Bar->OnChange = [&](TObject*) { Changes.push_back(Bar->Position()); };
    struct TStep {
      WORD Code;
      std::int32_t Position;
    };
    // The last position is 100 - 10 + 1 = 91, so a page down from 75 stops there instead of at
    // 100, and the page up after it gives 91 - 25 = 66.
    const TStep Steps[] = {{SB_LINEDOWN, 53}, {SB_LINEUP, 50}, {SB_PAGEDOWN, 75}, {SB_PAGEDOWN, 91}, {SB_PAGEUP, 66},
                           {SB_TOP, 0},       {SB_LINEUP, 0},  {SB_BOTTOM, 91},   {SB_ENDSCROLL, 91}};
    for (const TStep& Step : Steps) {
      UserScrolls(Step.Code);
      EXPECT_EQ(Bar->Position(), Step.Position) << Step.Code;
      EXPECT_EQ(GetScrollPos(Bar->Handle(), SB_CTL), Step.Position) << Step.Code;
    }
    // Nine messages give seven changes: a line up at 0 and the end of scrolling leave the position
    // alone and raise no OnChange.
    EXPECT_EQ(Changes, (std::vector<std::int32_t>{53, 50, 75, 91, 66, 0, 91}));

    std::vector<TScrollCode> Heard;
    Bar->OnScroll = [&](TObject*, TScrollCode Code, std::int32_t& Position) {
      Heard.push_back(Code);
      Position = 42;
    };
    UserScrolls(SB_PAGEUP);
    EXPECT_EQ(Bar->Position(), 42);
    EXPECT_EQ(Heard, std::vector<TScrollCode>{scPageUp});
    // Both handlers hold references to vectors of this round, so they must go before the next
    // round sets the bar again.
    Bar->OnScroll = nullptr;
    Bar->OnChange = nullptr;
  }
}

}  // namespace

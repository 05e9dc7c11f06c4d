// The thumbnail view's selection driven by synthesized mouse and key messages
// on a hidden form: clicks with Ctrl and Shift, ranges and regions, groups
// settled at the release, dragging, panning, the navigation keys, and the
// selection events that only the user's input fires.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "forms.h"
#include "framework/guitesting.h"
#include "iemview.h"
#include "mviewfixture_win32.h"

namespace {

constexpr std::int32_t SelectCellW = 40, SelectCellH = 30, SelectBorder = 4;

class MSelectTest : public MViewFixture {
 protected:
  void SetUp() override {
    MViewFixture::SetUp();
    View->SetScrollBars(ssNone);
    View->HandleNeeded();
    View->SetThumbWidth(SelectCellW);
    View->SetThumbHeight(SelectCellH);
    View->SetHorizBorder(SelectBorder);
    View->SetVertBorder(SelectBorder);
    View->SetGridWidth(3);
    SetClientSize(300, 200);
    View->OnImageSelect = [this](TObject*, std::int32_t I) { Events.push_back("S" + std::to_string(I)); };
    View->OnImageDeselect = [this](TObject*, std::int32_t I) { Events.push_back("D" + std::to_string(I)); };
    View->OnViewChange = [this](TObject*, std::int32_t) { Events.push_back("V"); };
  }

  void TearDown() override {
    SetKeys(false, false);
    MViewFixture::TearDown();
  }

  void SetClientSize(std::int32_t W, std::int32_t H) {
    View->SetClientWidth(W);
    View->SetClientHeight(H);
  }

  // Entries without images, none selected, multi-selection on unless asked.
  void AddEntries(std::int32_t Count, bool Multi = true) {
    View->SetEnableMultiSelect(Multi);
    for (std::int32_t I = 0; I < Count; ++I) View->InsertImageEntry(View->GetEntryCount());
    View->Refresh(false);
  }

  // The middle of a cell in client coordinates.
  LPARAM At(std::int32_t Index) const {
    const TIEMViewEntry* Entry = View->GetEntry(Index);
    return MAKELPARAM(Entry->CellX - View->OriginX() + SelectCellW / 2,
                      Entry->CellY - View->OriginY() + SelectCellH / 2);
  }
  void Send(UINT Message, WPARAM Keys, LPARAM Point) { SendMessageW(View->Handle(), Message, Keys, Point); }
  void Click(std::int32_t Index, WPARAM Keys = 0) {
    Send(WM_LBUTTONDOWN, MK_LBUTTON | Keys, At(Index));
    Send(WM_LBUTTONUP, Keys, At(Index));
  }

  static void SetKeys(bool Ctrl, bool Shift) {
    BYTE Keys[256]{};
    GetKeyboardState(Keys);
    Keys[VK_CONTROL] = Ctrl ? 0x80 : 0;
    Keys[VK_SHIFT] = Shift ? 0x80 : 0;
    SetKeyboardState(Keys);
  }
  void Press(WORD Key, bool Ctrl = false, bool Shift = false) {
    SetKeys(Ctrl, Shift);
    Send(WM_KEYDOWN, Key, 0);
    SetKeys(false, false);
  }

  std::vector<std::int32_t> List() const {
    std::vector<std::int32_t> Result;
    for (std::int32_t I = 0; I < View->GetSelectionListCount(); ++I) Result.push_back(View->GetSelectionListItem(I));
    return Result;
  }

  std::vector<std::string> Events;
};

using TList = std::vector<std::int32_t>;
using TEvents = std::vector<std::string>;

TEST_F(MSelectTest, ProgramCallsFireNoSelectionEventsAndTheUsersInputDoes) {
  AddEntries(5);
  View->SelectEntry(2);
  View->SelectAllImages();
  View->RemoveImage(4);
  View->ClearImageSelection();
  View->SelectEntry(1);
  EXPECT_EQ(View->SelectedImage(), 1);
  EXPECT_EQ(Events, TEvents{});

  // A plain click replaces the list: the old member hears it goes.
  Click(3);
  EXPECT_EQ(Events, (TEvents{"D1", "S3"}));
  Events.clear();
  Press(VK_RIGHT);
  EXPECT_EQ(View->SelectedImage(), 3) << "the last entry stays selected";
  Press(VK_LEFT);
  EXPECT_EQ(View->SelectedImage(), 2);
  EXPECT_EQ(Events, (TEvents{"V", "D3", "S2", "V"}));
  // The flag ends with the handler: a program call afterwards is silent again.
  Events.clear();
  View->SelectEntry(0);
  EXPECT_EQ(Events, TEvents{});
  EXPECT_EQ(View->Perform(CM_WANTSPECIALKEY, VK_LEFT), 1);
  EXPECT_EQ(View->Perform(CM_WANTSPECIALKEY, VK_TAB), 0);
}

TEST_F(MSelectTest, ShiftClicksTakeTheRangeOrRegionFromTheAnchor) {
  struct Case {
    bool Region;
    std::int32_t First;  // -1: no plain click first
    std::int32_t ShiftClicked;
    TList Listed;
  };
  // Three columns: cells 0 1 2 / 3 4 5 / 6 7 8.
  const Case Cases[] = {
      // First, while no cell was ever clicked: the range starts at entry 0.
      {false, -1, 3, {0, 1, 2, 3}},
      {false, 2, 5, {2, 3, 4, 5}},
      {false, 5, 2, {5, 4, 3, 2}},
      {true, 1, 5, {1, 2, 4, 5}},
      {true, 5, 1, {5, 2, 4, 1}},
      // The cells join row by row; listed ones are passed over.
      {true, 7, 0, {7, 1, 3, 4, 6, 0}},
      {true, 4, 4, {4}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << (C.Region ? "region " : "range ") << C.First << " to " << C.ShiftClicked);
    View->RemoveAllImages();
    AddEntries(9);
    View->SetMultiSelectionOptions(C.Region ? MultiSelectionOptionBit(iemoRegion) : 0);
    if (C.First >= 0) Click(C.First);
    Click(C.ShiftClicked, MK_SHIFT);
    EXPECT_EQ(List(), C.Listed);
    EXPECT_EQ(View->SelectedImage(), C.ShiftClicked);
  }
  // A second Shift-click starts again from the same anchor.
  View->RemoveAllImages();
  AddEntries(9);
  View->SetMultiSelectionOptions(0);
  Click(4);
  Click(6, MK_SHIFT);
  Click(2, MK_SHIFT);
  EXPECT_EQ(List(), (TList{4, 3, 2}));
}

TEST_F(MSelectTest, CtrlClicksToggleCellsInTheList) {
  AddEntries(6);
  Click(1);
  Click(3, MK_CONTROL);
  Click(4, MK_CONTROL);
  EXPECT_EQ(List(), (TList{1, 3, 4}));
  EXPECT_EQ(View->SelectedImage(), 4);
  Events.clear();
  // A listed cell is settled at the release: it leaves the list, and nothing
  // is the selected one.
  Click(3, MK_CONTROL);
  EXPECT_EQ(List(), (TList{1, 4}));
  EXPECT_EQ(View->SelectedImage(), -1);
  EXPECT_EQ(Events, TEvents{"D3"});
  EXPECT_TRUE(View->IsEntrySelected(1));
  EXPECT_FALSE(View->IsEntrySelected(3));
  // Without multi-selection Ctrl only selects.
  View->SetEnableMultiSelect(false);
  View->ClearImageSelection();
  Click(2, MK_CONTROL);
  Click(2, MK_CONTROL);
  EXPECT_EQ(View->SelectedImage(), 2);
}

TEST_F(MSelectTest, APlainClickInAGroupKeepsItUntilTheRelease) {
  AddEntries(6);
  Click(1);
  Click(3, MK_SHIFT);
  ASSERT_EQ(List(), (TList{1, 2, 3}));
  Send(WM_LBUTTONDOWN, MK_LBUTTON, At(2));
  EXPECT_EQ(List(), (TList{1, 2, 3}));
  Send(WM_LBUTTONUP, 0, At(2));
  EXPECT_EQ(List(), TList{2});
  EXPECT_EQ(View->SelectedImage(), 2);
  // A click between the cells selects nothing and keeps what is selected.
  Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(SelectBorder + SelectCellW + 2, 10));
  Send(WM_LBUTTONUP, 0, MAKELPARAM(SelectBorder + SelectCellW + 2, 10));
  EXPECT_EQ(View->SelectedImage(), 2);
}

TEST_F(MSelectTest, SelectAllListsEveryEntryAndSelectsTheLast) {
  struct Case {
    bool Multi;
    std::int32_t Count;
    TList Listed;
    std::int32_t Selected;
  };
  for (const Case& C :
       {Case{true, 4, {0, 1, 2, 3}, 3}, Case{false, 4, {}, -1}, Case{true, 0, {}, -1}, Case{true, 1, {0}, 0}}) {
    SCOPED_TRACE(testing::Message() << C.Count << " entries, multi " << C.Multi);
    View->RemoveAllImages();
    AddEntries(C.Count, C.Multi);
    View->SelectAllImages();
    EXPECT_EQ(List(), C.Listed);
    EXPECT_EQ(View->SelectedImage(), C.Selected);
  }
  // Clicking afterwards replaces the whole group.
  View->RemoveAllImages();
  AddEntries(4);
  View->SelectAllImages();
  // A Shift-click starts from the anchor (none yet: entry 0), not from the
  // selected last entry.
  Click(2, MK_SHIFT);
  EXPECT_EQ(List(), (TList{0, 1, 2}));
}

TEST_F(MSelectTest, TheSecondPressOfADoubleClickNeitherSelectsNorDrags) {
  AddEntries(20);
  View->SetMouseInteract(MViewMouseBit(mmiSelect) | MViewMouseBit(mmiScroll));
  SetClientSize(100, 60);
  Click(0);
  Events.clear();
  Send(WM_LBUTTONDBLCLK, MK_LBUTTON, At(0));
  Send(WM_MOUSEMOVE, MK_LBUTTON, At(4));
  Send(WM_LBUTTONUP, 0, At(4));
  EXPECT_EQ(View->SelectedImage(), 0);
  EXPECT_EQ(List(), TList{0});
  EXPECT_EQ(View->OriginX(), 0);
  EXPECT_EQ(View->OriginY(), 0);
  EXPECT_EQ(Events, TEvents{});
  // The next press is an ordinary one again.
  Click(1);
  EXPECT_EQ(View->SelectedImage(), 1);
}

TEST_F(MSelectTest, DraggingOverCellsSelectsFromThePressedCell) {
  struct Case {
    bool Region;
    std::vector<std::int32_t> Path;
    TList Listed;
  };
  const Case Cases[] = {
      {false, {0, 1, 4}, {0, 1, 2, 3, 4}},
      {true, {0, 1, 4}, {0, 1, 3, 4}},
      // Back over the cells: the range shrinks with the pointer.
      {false, {5, 8, 6}, {5, 6}},
      {true, {8, 0, 4}, {8, 5, 7, 4}},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << (C.Region ? "region " : "range ") << C.Path.back());
    View->RemoveAllImages();
    AddEntries(9);
    View->SetMultiSelectionOptions(C.Region ? MultiSelectionOptionBit(iemoRegion) : 0);
    Send(WM_LBUTTONDOWN, MK_LBUTTON, At(C.Path.front()));
    for (std::size_t I = 1; I < C.Path.size(); ++I) Send(WM_MOUSEMOVE, MK_LBUTTON, At(C.Path[I]));
    Send(WM_LBUTTONUP, 0, At(C.Path.back()));
    EXPECT_EQ(List(), C.Listed);
    EXPECT_EQ(View->SelectedImage(), C.Path.back());
  }
  // Moving without a press selects nothing.
  View->ClearImageSelection();
  Send(WM_MOUSEMOVE, 0, At(2));
  Send(WM_MOUSEMOVE, 0, At(5));
  EXPECT_EQ(List(), TList{});
}

TEST_F(MSelectTest, DraggingWithScrollPansTheGrid) {
  AddEntries(30);
  View->SetMouseInteract(MViewMouseBit(mmiScroll));
  SetClientSize(100, 60);
  View->SetScrollOrigin(10, 20);
  Send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 40));
  Send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, 25));
  EXPECT_EQ(View->OriginX(), 20);
  EXPECT_EQ(View->OriginY(), 35);
  EXPECT_EQ(Events, TEvents{"V"});
  // Past the content's edge the origin stops there; the release does not
  // report the view changed.
  Send(WM_LBUTTONUP, 0, MAKELPARAM(70, 0));
  EXPECT_EQ(View->OriginX(), 0);
  EXPECT_EQ(View->OriginY(), 60);
  EXPECT_EQ(Events, TEvents{"V"});
  EXPECT_EQ(View->SelectedImage(), -1) << "without mmiSelect no click selects";
  Send(WM_MOUSEMOVE, 0, MAKELPARAM(0, 0));
  EXPECT_EQ(View->OriginY(), 60) << "the drag ended with the release";
}

TEST_F(MSelectTest, WhatTheMouseSettingsLeaveOut) {
  AddEntries(6);
  // Without mmiSelect neither clicks nor drags select.
  View->SetMouseInteract(0);
  Click(1);
  Click(3, MK_SHIFT);
  Send(WM_LBUTTONDOWN, MK_LBUTTON, At(0));
  Send(WM_MOUSEMOVE, MK_LBUTTON, At(2));
  Send(WM_LBUTTONUP, 0, At(2));
  EXPECT_EQ(View->SelectedImage(), -1);
  EXPECT_EQ(List(), TList{});
  // Other buttons do not select.
  View->SetMouseInteract(MViewMouseBit(mmiSelect));
  Send(WM_RBUTTONDOWN, MK_RBUTTON, At(1));
  Send(WM_RBUTTONUP, 0, At(1));
  EXPECT_EQ(View->SelectedImage(), -1);
  // Selecting on the release: the press changes nothing yet.
  View->SetMultiSelectionOptions(MultiSelectionOptionBit(iemoSelectOnMouseUp));
  Send(WM_LBUTTONDOWN, MK_LBUTTON, At(4));
  EXPECT_EQ(View->SelectedImage(), -1);
  Send(WM_LBUTTONUP, 0, At(4));
  EXPECT_EQ(View->SelectedImage(), 4);
  Send(WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, At(5));
  Send(WM_LBUTTONUP, MK_CONTROL, At(5));
  EXPECT_EQ(List(), (TList{4, 5}));
}

TEST_F(MSelectTest, NavigationKeysMoveTheSelectionThroughTheGrid) {
  struct Case {
    std::int32_t Count;
    std::int32_t GridWidth;
    std::int32_t From;
    WORD Key;
    std::int32_t To;
  };
  // The client holds two rows of cells: a page is two rows.
  const Case Cases[] = {
      {20, 4, -1, VK_RIGHT, 0},  {20, 4, -1, VK_LEFT, -1}, {20, 4, -1, VK_UP, -1},   {20, 4, -1, VK_PRIOR, -1},
      {20, 4, 2, VK_NEXT, 10},   {9, 4, 2, VK_NEXT, 8},    {20, 4, 13, VK_PRIOR, 5}, {20, 4, 3, VK_PRIOR, 0},
      {20, 4, 5, VK_UP, 1},      {20, 4, 1, VK_UP, 1},     {20, 4, 5, VK_DOWN, 9},   {20, 4, 17, VK_DOWN, 17},
      {20, 0, 5, VK_DOWN, 6},    {20, 0, 5, VK_UP, 4},     {20, 4, 7, VK_HOME, 0},   {20, 4, 7, VK_END, 19},
      {20, 4, 19, VK_RIGHT, 19}, {20, 4, 0, VK_LEFT, 0},   {20, 4, 4, VK_LEFT, 3},   {0, 4, -1, VK_RIGHT, -1},
      {20, 4, 6, 'A', 6},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << "key " << C.Key << " from " << C.From << " of " << C.Count << ", grid "
                                    << C.GridWidth);
    View->RemoveAllImages();
    View->SetGridWidth(C.GridWidth);
    AddEntries(C.Count);
    SetClientSize(4 * (SelectCellW + SelectBorder) + SelectBorder, 2 * (SelectCellH + SelectBorder) + SelectBorder + 5);
    if (C.From >= 0) View->SelectEntry(C.From);
    Press(C.Key);
    EXPECT_EQ(View->SelectedImage(), C.To);
    // The selected cell is scrolled wholly into view.
    if (C.To >= 0) EXPECT_EQ(View->GetThumbnailVisibility(C.To), 2);
  }
}

TEST_F(MSelectTest, KeysScrollTheSelectedCellIntoView) {
  View->SetGridWidth(4);
  AddEntries(40);
  SetClientSize(4 * (SelectCellW + SelectBorder) + SelectBorder, 2 * (SelectCellH + SelectBorder) + SelectBorder + 5);
  View->SelectEntry(0);
  Press(VK_NEXT);
  Press(VK_NEXT);
  EXPECT_EQ(View->SelectedImage(), 16);
  // Below the view: its bottom border meets the client's bottom edge.
  EXPECT_EQ(View->OriginY(), View->GetEntry(16)->CellY + SelectCellH + SelectBorder - View->ClientHeight());
  Press(VK_HOME);
  EXPECT_EQ(View->OriginY(), 0);
  Press(VK_END);
  EXPECT_EQ(View->OriginY(), View->ContentHeight() - View->ClientHeight());
  // Above the view: its top border meets the top edge.
  Press(VK_PRIOR);
  EXPECT_EQ(View->SelectedImage(), 31);
  EXPECT_EQ(View->OriginY(), View->GetEntry(31)->CellY - SelectBorder);
  // A cell already in view moves nothing.
  const std::int32_t Origin = View->OriginY();
  Press(VK_RIGHT);
  EXPECT_EQ(View->OriginY(), Origin);
}

TEST_F(MSelectTest, CtrlOrShiftWithKeysAddsEveryCellPassed) {
  AddEntries(12);
  Click(1);
  Press(VK_RIGHT, true);
  Press(VK_DOWN, false, true);
  EXPECT_EQ(List(), (TList{1, 2, 5}));
  EXPECT_EQ(View->SelectedImage(), 5);
  // Back onto a listed cell: it stays listed and moves to the end.
  Press(VK_UP, true);
  EXPECT_EQ(List(), (TList{1, 5, 2}));
  EXPECT_EQ(View->SelectedImage(), 2);
  // Without a modifier the key replaces the group.
  Press(VK_LEFT);
  EXPECT_EQ(List(), TList{1});
  // Without mkiMoveSelected keys move nothing.
  View->SetKeyInteract(0);
  Press(VK_RIGHT);
  EXPECT_EQ(View->SelectedImage(), 1);
}

}  // namespace

/*
 * Checks the wrappers of the Windows common controls by comparing what a control's accessors
 * report with what its native window answers to messages. The tests put controls on a form made by
 * the fixture, change them through their setters, and also send the messages that a user's action
 * would cause, so both directions of the link are covered. Asking for a Handle makes the window on
 * demand, so properties may be set before or after it exists. Some setters replace the window,
 * which is why the checks ask for the handle again instead of keeping an old one.
 */
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "comctrls.h"
#include "forms.h"
#include "framework/guitesting.h"
#include "imglist.h"
#include "stdctrls.h"

namespace {

// Gives each test a 400 by 300 form owned by Application. The controls put on it are owned by the
// form, so a test deletes one only where the deletion is what it checks.
class CommonControls : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Form = new TForm(Application);
    Form->SetBounds(0, 0, 400, 300);
  }

  // Makes a control owned by Form and places it. The owner is what frees the control; the parent
  // is what gives it a place in the form's window, so both are needed.
  template <typename TControlClass>
  TControlClass* Add(std::int32_t Left, std::int32_t Top) {
    auto* Control = new TControlClass(Form);
    Control->SetParent(Form);
    Control->SetLeft(Left);
    Control->SetTop(Top);
    return Control;
  }

  // Plays a full click at client coordinates by sending the press and the release straight to the
  // window. MK_LBUTTON goes only with the press, since the button is no longer down when the
  // release arrives.
  static void Click(HWND Window, int X, int Y) {
    SendMessageW(Window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(X, Y));
    SendMessageW(Window, WM_LBUTTONUP, 0, MAKELPARAM(X, Y));
  }

  // Goes through Handle() on each call, so that after a setter that replaces the window the new
  // window's style is read.
  static LONG WindowStyle(TWinControl& Control) { return GetWindowLongW(Control.Handle(), GWL_STYLE); }

  TForm* Form = nullptr;
};

TEST_F(CommonControls, AProgressBarKeepsItsPositionWithinItsRange) {
  auto* Bar = Add<TProgressBar>(10, 10);
  Bar->SetMax(40);
  Bar->SetPosition(25);
  EXPECT_EQ(SendMessageW(Bar->Handle(), PBM_GETPOS, 0, 0), 25);
  // 99 lies above the maximum of 40 and is cut to it; lowering the maximum to 10 then pulls the
  // position down as well.
  Bar->SetPosition(99);
  EXPECT_EQ(Bar->Position(), 40);
  Bar->SetMax(10);
  EXPECT_EQ(Bar->Position(), 10);
  // With FALSE the message returns the upper limit of the range; TRUE would return the lower one.
  EXPECT_EQ(SendMessageW(Bar->Handle(), PBM_GETRANGE, FALSE, 0), 10);
}

TEST_F(CommonControls, ATrackBarReportsEveryMoveOfItsThumb) {
  auto* Track = Add<TTrackBar>(10, 10);
  Track->SetMax(100);
  std::vector<std::int32_t> Moves;
  // Only real moves are reported: the second 75 changes nothing, 150 is cut to 100, and the drag
  // to 30 comes in through the form, which gives 75, 100, 30.
  Track->OnChange = [&](TObject*) { Moves.push_back(Track->Position()); };
  Track->SetPosition(75);
  Track->SetPosition(75);
  Track->SetPosition(150);
  // The user drags the thumb: the control moves, then tells its parent.
  SendMessageW(Track->Handle(), TBM_SETPOS, TRUE, 30);
  // A horizontal trackbar reports a move to its parent, so the message goes to the form, with the
  // trackbar's handle in lParam to say which control moved.
  SendMessageW(Form->Handle(), WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 30), reinterpret_cast<LPARAM>(Track->Handle()));
  EXPECT_EQ(Moves, (std::vector<std::int32_t>{75, 100, 30}));
  EXPECT_EQ(SendMessageW(Track->Handle(), TBM_GETRANGEMAX, 0, 0), 100);
}

TEST_F(CommonControls, ATrackBarKeepsAThumbLengthOfItsOwn) {
  auto* Track = Add<TTrackBar>(10, 10);
  Track->HandleNeeded();
  // Set on a window made without the fixed-length style: a new window takes it.
  Track->SetThumbLength(10);
  EXPECT_NE(GetWindowLongW(Track->Handle(), GWL_STYLE) & TBS_FIXEDLENGTH, 0);
  EXPECT_EQ(SendMessageW(Track->Handle(), TBM_GETTHUMBLENGTH, 0, 0), 10);
  // The style is in place by now, so this covers a new length on a window that already has it.
  Track->SetThumbLength(14);
  EXPECT_EQ(SendMessageW(Track->Handle(), TBM_GETTHUMBLENGTH, 0, 0), 14);
}

TEST_F(CommonControls, AnUpDownStepsItsAssociateAndMayBeRefused) {
  auto* Edit = Add<TEdit>(10, 10);
  Edit->SetWidth(60);
  auto* UpDown = Add<TUpDown>(0, 0);
  UpDown->SetMax(10);
  UpDown->SetPosition(4);
  // The associate takes over the current position as its text, so the edit shows 4 before any
  // click.
  UpDown->SetAssociate(Edit);
  Form->Show();
  EXPECT_EQ(Edit->Text(), L"4");
  // It sits at the edit's right edge.
  EXPECT_EQ(GetParent(UpDown->Handle()), Form->Handle());
  std::vector<TUDBtnType> Clicks;
  UpDown->OnClick = [&](TObject*, TUDBtnType Button) { Clicks.push_back(Button); };
  bool Allow = true;
  // Allow is captured by reference, so the test can start refusing later without setting another
  // handler.
  UpDown->OnChanging = [&](TObject*, bool& AllowChange) { AllowChange = Allow; };
  RECT Bounds;
  GetClientRect(UpDown->Handle(), &Bounds);
  // A vertical up-down has its up arrow in the top half and its down arrow in the bottom half; 2
  // pixels from either edge stays inside the arrow meant.
  Click(UpDown->Handle(), Bounds.right / 2, 2);
  EXPECT_EQ(UpDown->Position(), 5);
  EXPECT_EQ(Edit->Text(), L"5");
  Click(UpDown->Handle(), Bounds.right / 2, Bounds.bottom - 2);
  EXPECT_EQ(UpDown->Position(), 4);
  EXPECT_EQ(Clicks, (std::vector<TUDBtnType>{btNext, btPrev}));
  Allow = false;
  // This click would take 4 to 5; the refusal has to leave the position at 4.
  Click(UpDown->Handle(), Bounds.right / 2, 2);
  EXPECT_EQ(UpDown->Position(), 4);
}

TEST_F(CommonControls, APageControlShowsTheChosenSheetAndMayRefuseAChange) {
  auto* Pages = Add<TPageControl>(10, 10);
  std::vector<TTabSheet*> Sheets;
  for (const wchar_t* Caption : {L"JPEG", L"TIFF", L"PNG"}) {
    auto* Sheet = new TTabSheet(Form);
    Sheet->SetPageControl(Pages);
    Sheet->SetCaption(Caption);
    Sheets.push_back(Sheet);
  }
  EXPECT_EQ(Pages->PageCount(), 3);
  // No sheet has been chosen yet: the first one added becomes the active one by itself.
  EXPECT_EQ(Pages->ActivePage(), Sheets[0]);
  Form->Show();
  EXPECT_EQ(SendMessageW(Pages->Handle(), TCM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_TRUE(IsWindowVisible(Sheets[0]->Handle()));
  EXPECT_FALSE(IsWindowVisible(Sheets[1]->Handle()));
  // The sheets fill the area below the tabs.
  EXPECT_GT(Sheets[0]->Top(), 10);
  EXPECT_LT(Sheets[0]->Width(), Pages->Width());

  std::vector<std::string> Events;
  bool Allow = true;
  // Both handlers write to one list, so the comparison below also proves that OnChanging comes
  // before OnChange.
  Pages->OnChanging = [&](TObject*, bool& AllowChange) {
    Events.push_back("changing");
    AllowChange = Allow;
  };
  Pages->OnChange = [&](TObject*) { Events.push_back("change"); };
  RECT Tab;
  // The native control is asked where the tab lies, so the click hits its middle whatever the font
  // and the caption widths are.
  SendMessageW(Pages->Handle(), TCM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&Tab));
  Click(Pages->Handle(), (Tab.left + Tab.right) / 2, (Tab.top + Tab.bottom) / 2);
  EXPECT_EQ(Pages->ActivePage(), Sheets[2]);
  EXPECT_TRUE(IsWindowVisible(Sheets[2]->Handle()));
  EXPECT_FALSE(IsWindowVisible(Sheets[0]->Handle()));
  EXPECT_EQ(Events, (std::vector<std::string>{"changing", "change"}));

  Allow = false;
  SendMessageW(Pages->Handle(), TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&Tab));
  // After a refusal the wrapper's page and the native selection must both stay at the third sheet,
  // or the marked tab and the visible sheet would disagree.
  Click(Pages->Handle(), (Tab.left + Tab.right) / 2, (Tab.top + Tab.bottom) / 2);
  EXPECT_EQ(Pages->ActivePage(), Sheets[2]);
  EXPECT_EQ(SendMessageW(Pages->Handle(), TCM_GETCURSEL, 0, 0), 2);
  // Hot tracking is a style of a new window, which keeps the tabs and the choice.
  Pages->SetHotTrack(true);
  EXPECT_NE(GetWindowLongW(Pages->Handle(), GWL_STYLE) & TCS_HOTTRACK, 0);
  EXPECT_EQ(SendMessageW(Pages->Handle(), TCM_GETCURSEL, 0, 0), 2);

  // A hidden tab drops out of the row; a freed sheet leaves the control.
  Sheets[0]->SetTabVisible(false);
  EXPECT_EQ(SendMessageW(Pages->Handle(), TCM_GETITEMCOUNT, 0, 0), 2);
  // Native tab numbers count visible tabs only: with the first tab hidden, the third sheet moves
  // from tab 2 to tab 1 though the choice is unchanged.
  EXPECT_EQ(SendMessageW(Pages->Handle(), TCM_GETCURSEL, 0, 0), 1);
  // Deleting the active sheet passes the role to Sheets[1], the one sheet left with a visible tab.
  // The hidden Sheets[0] still counts as one of the two pages.
  delete Sheets[2];
  EXPECT_EQ(Pages->PageCount(), 2);
  EXPECT_EQ(Pages->ActivePage(), Sheets[1]);
  // Page 0 is the sheet whose tab is hidden; it can still be made active through its index.
  Pages->SetActivePageIndex(0);
  EXPECT_EQ(Pages->ActivePageIndex(), 0);
}

TEST_F(CommonControls, AToolBarShowsItsButtonsWithTheirPicturesAndReportsClicks) {
  auto* Images = new TImageList(Form);
  TBitmap Strip;
  Strip.SetPixelFormat(pf24bit);
  Strip.SetSize(32, 16);
  Strip.Canvas().Brush().SetColor(clRed);
  Strip.Canvas().FillRect(TRect{0, 0, 16, 16});
  Strip.Canvas().Brush().SetColor(clBlue);
  Strip.Canvas().FillRect(TRect{16, 0, 32, 16});
  // The strip of 32 by 16 is cut into two pictures of 16 by 16, and AddMasked returns the index of
  // the first. Pixels in clFuchsia would become transparent.
  EXPECT_EQ(Images->AddMasked(Strip, clFuchsia), 0);
  EXPECT_EQ(Images->Count(), 2);

  auto* Bar = new TToolBar(Form);
  Bar->SetParent(Form);
  Bar->SetImages(Images);
  Bar->SetButtonSize(32, 24);
  std::vector<int> Clicks;
  std::vector<TToolButton*> Buttons;
  for (int Index = 0; Index < 3; ++Index) {
    auto* Button = new TToolButton(Form);
    Button->SetToolBar(Bar);
    // The pictures go 0, none, 1: Index / 2 gives 0 for the first button and 1 for the third,
    // while the separator between them gets -1.
    Button->SetImageIndex(Index == 1 ? -1 : Index / 2);
    Button->SetStyle(Index == 1 ? tbsSeparator : tbsButton);
    Button->SetHint(L"Add|Add photos");
    // Index changes with the loop and so is captured by value; Clicks is captured by reference to
    // collect the results of all buttons.
    Button->OnClick = [&Clicks, Index](TObject*) { Clicks.push_back(Index); };
    Buttons.push_back(Button);
  }
  Form->Show();
  // No bounds were given to the bar: it places itself along the form's top edge over the whole
  // client width.
  EXPECT_EQ(Bar->BoundsRect().Top, 0);
  EXPECT_EQ(Bar->Width(), Form->ClientWidth());
  EXPECT_EQ(SendMessageW(Bar->Handle(), TB_BUTTONCOUNT, 0, 0), 3);
  TBBUTTON Info{};
  SendMessageW(Bar->Handle(), TB_GETBUTTON, 2, reinterpret_cast<LPARAM>(&Info));
  // The native button carries the wrapper's Command number, the same number that names the button
  // in the tip request below.
  EXPECT_EQ(Info.idCommand, Buttons[2]->Command());
  EXPECT_EQ(Info.iBitmap, 1);
  RECT Item;
  SendMessageW(Bar->Handle(), TB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&Item));
  Click(Bar->Handle(), (Item.left + Item.right) / 2, (Item.top + Item.bottom) / 2);
  // A click on a disabled button must not reach OnClick, so the single entry 2 from the click
  // before stays alone.
  Buttons[0]->SetEnabled(false);
  SendMessageW(Bar->Handle(), TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&Item));
  Click(Bar->Handle(), (Item.left + Item.right) / 2, (Item.top + Item.bottom) / 2);
  EXPECT_EQ(Clicks, std::vector<int>{2});
  // The tip of a button is the short part of its hint.
  wchar_t Text[32] = {};
  // Plays the toolbar's request for a tip by hand. The notice goes to the parent form, and the
  // answer is written into the buffer named by pszText, within cchTextMax characters.
  NMTBGETINFOTIPW Tip{};
  Tip.hdr = NMHDR{Bar->Handle(), 0, static_cast<UINT>(TBN_GETINFOTIPW)};
  Tip.pszText = Text;
  Tip.cchTextMax = 32;
  Tip.iItem = Buttons[2]->Command();
  SendMessageW(Form->Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&Tip));
  EXPECT_STREQ(Text, L"Add");
  // Freeing the wrapper has to take its button out of the native bar too.
  delete Buttons[2];
  EXPECT_EQ(SendMessageW(Bar->Handle(), TB_BUTTONCOUNT, 0, 0), 2);
}

// Layouts that are styles of the platform's windows: a new window takes
// them, with the control's values.
TEST_F(CommonControls, OrientationsTicksAndTabSidesBecomeTheWindowsStyles) {
  auto& Progress = *Add<TProgressBar>(0, 0);
  // Set before the change of orientation, so that the value has to be carried over into the new
  // window.
  Progress.SetPosition(40);
  Progress.SetOrientation(pbVertical);
  EXPECT_NE(WindowStyle(Progress) & PBS_VERTICAL, 0);
  EXPECT_EQ(SendMessageW(Progress.Handle(), PBM_GETPOS, 0, 0), 40);

  auto& UpDown = *Add<TUpDown>(0, 0);
  EXPECT_EQ(WindowStyle(UpDown) & UDS_HORZ, 0);
  UpDown.SetOrientation(udHorizontal);
  EXPECT_NE(WindowStyle(UpDown) & UDS_HORZ, 0);

  auto& Track = *Add<TTrackBar>(0, 0);
  Track.SetMax(20);
  // One row per pair of settings with the style bits it must give. Marks at the bottom or right
  // add no bit, because TBS_BOTTOM is 0, and neither does tsManual.
  struct TTicks {
    TTickStyle Style;
    TTickMark Marks;
    LONG Bits;
  };
  for (const TTicks& Ticks :
       {TTicks{tsAuto, tmBottomRight, TBS_AUTOTICKS}, TTicks{tsAuto, tmTopLeft, TBS_AUTOTICKS | TBS_TOP},
        TTicks{tsManual, tmBoth, TBS_BOTH}, TTicks{tsNone, tmBoth, TBS_NOTICKS | TBS_BOTH}}) {
    Track.SetTickStyle(Ticks.Style);
    Track.SetTickMarks(Ticks.Marks);
    EXPECT_EQ(WindowStyle(Track) & (TBS_AUTOTICKS | TBS_TOP | TBS_BOTH | TBS_NOTICKS), Ticks.Bits);
    // The range was set once before the loop and has to survive each change of style.
    EXPECT_EQ(SendMessageW(Track.Handle(), TBM_GETRANGEMAX, 0, 0), 20);
  }

  auto& Pages = *Add<TPageControl>(0, 0);
  auto* Sheet = new TTabSheet(Form);
  Sheet->SetCaption(L"Sheet");
  Sheet->SetPageControl(&Pages);
  // TCS_RIGHT has the same value as TCS_BOTTOM and means the right side only together with
  // TCS_VERTICAL. The top comes last and expects 0, so the bits of the earlier sides must have
  // been removed.
  for (const auto& [Side, Bits] :
       {std::pair{tpBottom, TCS_BOTTOM}, {tpLeft, TCS_VERTICAL}, {tpRight, TCS_VERTICAL | TCS_RIGHT}, {tpTop, 0}}) {
    Pages.SetTabPosition(Side);
    EXPECT_EQ(WindowStyle(Pages) & (TCS_BOTTOM | TCS_VERTICAL | TCS_RIGHT), Bits);
    EXPECT_EQ(SendMessageW(Pages.Handle(), TCM_GETITEMCOUNT, 0, 0), 1);
  }
}

TEST_F(CommonControls, APageControlsTabsTakeItsHeightAndPictures) {
  auto& Pages = *Add<TPageControl>(0, 0);
  for (int I = 0; I < 2; ++I) {
    auto* Sheet = new TTabSheet(Form);
    Sheet->SetCaption(L"Sheet");
    Sheet->SetPageControl(&Pages);
  }
  // Measures the first tab in the native control at the time of the call, so one lambda serves
  // before and after each change.
  const auto TabHeight = [&] {
    RECT Item{};
    SendMessageW(Pages.Handle(), TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&Item));
    return Item.bottom - Item.top;
  };
  // The height the platform chooses by itself, kept because a tab height of 0 must bring it back.
  const LONG Platforms = TabHeight();
  Pages.SetTabHeight(40);
  EXPECT_EQ(TabHeight(), 40);
  Pages.SetTabHeight(0);
  EXPECT_EQ(TabHeight(), Platforms);

  // Has no owner because it is a local: an owner would delete it as one of its components.
  TImageList Images(nullptr);
  TBitmap Picture;
  Picture.SetSize(32, 16);
  Images.AddMasked(Picture, clFuchsia);
  Pages.SetImages(&Images);
  // Only the second sheet gets a picture, so the first tab must report -1, which means none.
  Pages.Pages(1)->SetImageIndex(1);
  EXPECT_EQ(SendMessageW(Pages.Handle(), TCM_GETIMAGELIST, 0, 0), reinterpret_cast<LRESULT>(Images.Handle()));
  for (const auto& [Tab, Image] : {std::pair{0, -1}, {1, 1}}) {
    TCITEMW Item{};
    Item.mask = TCIF_IMAGE;
    SendMessageW(Pages.Handle(), TCM_GETITEMW, static_cast<WPARAM>(Tab), reinterpret_cast<LPARAM>(&Item));
    EXPECT_EQ(Item.iImage, Image);
  }
  EXPECT_EQ(Pages.SheetOfTab(1), Pages.Pages(1));
  // Tabs are numbered over the visible sheets: with sheet 0 hidden, tab 0 is sheet 1 and tab 1
  // names no sheet, which gives null.
  Pages.Pages(0)->SetTabVisible(false);
  EXPECT_EQ(Pages.SheetOfTab(0), Pages.Pages(1));
  EXPECT_EQ(Pages.SheetOfTab(1), nullptr);
}

// Asks the native bar, not the wrapper, for the text of a part. SB_GETTEXTW takes no buffer size,
// so the texts used here must stay shorter than 64 characters.
std::wstring PartText(TStatusBar& Bar, int Part) {
  wchar_t Text[64] = {};
  SendMessageW(Bar.Handle(), SB_GETTEXTW, static_cast<WPARAM>(Part), reinterpret_cast<LPARAM>(Text));
  return Text;
}

// Panels are the window's parts, the last reaching the bar's end; the bar
// stays along the bottom of its form.
TEST_F(CommonControls, AStatusBarShowsItsPanelsAlongTheFormsBottom) {
  auto& Bar = *Add<TStatusBar>(0, 0);
  Bar.AddPanel({L"Ready", 120});
  Bar.AddPanel({L"3 photos", 80});
  Form->Show();
  EXPECT_NE(WindowStyle(Bar) & SBARS_SIZEGRIP, 0);
  EXPECT_EQ(Bar.Top() + Bar.Height(), Form->ClientHeight());
  EXPECT_EQ(Bar.Width(), Form->ClientWidth());
  int Edges[4] = {};
  // SB_GETPARTS returns the number of parts and fills in their right edges. The first is 120, from
  // its width; the last is -1, the mark for reaching the bar's end, in place of an edge at 200.
  ASSERT_EQ(SendMessageW(Bar.Handle(), SB_GETPARTS, 4, reinterpret_cast<LPARAM>(Edges)), 2);
  EXPECT_EQ(Edges[0], 120);
  EXPECT_EQ(Edges[1], -1);
  EXPECT_EQ(PartText(Bar, 0), L"Ready");
  Bar.SetPanelText(1, L"4 photos");
  EXPECT_EQ(PartText(Bar, 1), L"4 photos");
  EXPECT_EQ(Bar.Panels(1).Text, L"4 photos");
  // Taking the grip away changes a window style; the panels must still be there afterwards, with
  // the text updated since they were added.
  Bar.SetSizeGrip(false);
  EXPECT_EQ(WindowStyle(Bar) & SBARS_SIZEGRIP, 0);
  EXPECT_EQ(PartText(Bar, 1), L"4 photos");
  // Without panels the bar goes into simple mode, in which it shows one text and no parts.
  Bar.ClearPanels();
  EXPECT_EQ(SendMessageW(Bar.Handle(), SB_ISSIMPLE, 0, 0), TRUE);
}

// Returns the text of the item selected in the native tree, which calls it the caret item, or
// "(none)" if there is no selection. The tree copies the text into the local buffer, at most 64
// characters with the closing zero.
std::wstring CaretText(TTreeView& Tree) {
  const auto Item = reinterpret_cast<HTREEITEM>(SendMessageW(Tree.Handle(), TVM_GETNEXTITEM, TVGN_CARET, 0));
  if (Item == nullptr) return L"(none)";
  wchar_t Text[64] = {};
  TVITEMW Info{};
  Info.mask = TVIF_TEXT;
  Info.hItem = Item;
  Info.pszText = Text;
  Info.cchTextMax = 64;
  SendMessageW(Tree.Handle(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&Info));
  return Text;
}

// Items added before the window exists and after it are the window's; the
// selection follows the program and the window alike.
TEST_F(CommonControls, ATreeViewHoldsItsItemsAndSelection) {
  auto& Tree = *Add<TTreeView>(0, 0);
  // Add takes the index of the parent, -1 for a root, and returns the index of the new item.
  // Indices follow the order of adding, so "2024" is item 1 below.
  const int Photos = Tree.Add(-1, L"Photos");
  Tree.Add(Photos, L"2024");
  Tree.SetSelected(1);
  // There is no item 7 to be the parent. The failed call must leave nothing behind, as the native
  // count of 3 shows later.
  EXPECT_THROW(Tree.Add(7, L"lost"), std::out_of_range);
  Form->Show();
  const int Stamped = Tree.Add(-1, L"Stamped");
  EXPECT_EQ(SendMessageW(Tree.Handle(), TVM_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(Tree.ParentOf(1), Photos);
  EXPECT_EQ(Tree.ItemText(Stamped), L"Stamped");
  // The selection was made before the form was shown and has to be passed on to the native tree
  // when that is made.
  EXPECT_EQ(CaretText(Tree), L"2024");

  int Changes = 0;
  // Counts changes from both sides: the setter below brings it to 1 and the selection made in the
  // window to 2.
  Tree.OnChange = [&](TObject*) { ++Changes; };
  Tree.SetSelected(Stamped);
  EXPECT_EQ(CaretText(Tree), L"Stamped");
  EXPECT_EQ(Changes, 1);
  // As the user's choice: the window selects, the control hears of it.
  const auto First = reinterpret_cast<HTREEITEM>(SendMessageW(Tree.Handle(), TVM_GETNEXTITEM, TVGN_ROOT, 0));
  SendMessageW(Tree.Handle(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(First));
  EXPECT_EQ(Tree.Selected(), Photos);
  EXPECT_EQ(Changes, 2);

  Tree.Clear();
  EXPECT_EQ(SendMessageW(Tree.Handle(), TVM_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(Tree.Selected(), -1);
  EXPECT_EQ(Tree.Count(), 0);
}

TEST_F(CommonControls, AHotKeyBoxAndADatePickerHoldWhatTheWindowShows) {
  auto& Key = *Add<THotKey>(0, 0);
  Key.SetHotKey('K', HOTKEYF_CONTROL);
  auto& Picker = *Add<TDateTimePicker>(0, 0);
  // 2024 is a leap year, so 29 February is a valid date and must come back unchanged.
  Picker.SetDate({2024, 2, 29});
  EXPECT_EQ(Picker.Date(), (TCalendarDate{2024, 2, 29}));
  Form->Show();
  // The message packs the key into the low byte and the modifiers into the high byte, as MAKEWORD
  // does.
  EXPECT_EQ(SendMessageW(Key.Handle(), HKM_GETHOTKEY, 0, 0), MAKEWORD('K', HOTKEYF_CONTROL));
  // Changes the window without the wrapper's setter; Key and Modifiers must then give what the
  // window holds now.
  SendMessageW(Key.Handle(), HKM_SETHOTKEY, MAKEWORD(VK_F5, HOTKEYF_SHIFT | HOTKEYF_ALT), 0);
  EXPECT_EQ(Key.Key(), VK_F5);
  EXPECT_EQ(Key.Modifiers(), HOTKEYF_SHIFT | HOTKEYF_ALT);

  SYSTEMTIME Shown{};
  ASSERT_EQ(SendMessageW(Picker.Handle(), DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(&Shown)), GDT_VALID);
  EXPECT_EQ(Shown.wYear, 2024);
  EXPECT_EQ(Shown.wMonth, 2);
  EXPECT_EQ(Shown.wDay, 29);
  SYSTEMTIME Other{};
  Other.wYear = 2025;
  Other.wMonth = 12;
  Other.wDay = 14;
  SendMessageW(Picker.Handle(), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&Other));
  EXPECT_EQ(Picker.Date(), (TCalendarDate{2025, 12, 14}));
  // The window tells its parent of the user's choice.
  std::vector<TCalendarDate> Chosen;
  Picker.OnChange = [&](TObject*) { Chosen.push_back(Picker.Date()); };
  // OnChange was set only after the date had been changed, so the one entry in Chosen comes from
  // this notice.
  NMDATETIMECHANGE Change{};
  Change.nmhdr = {Picker.Handle(), 0, DTN_DATETIMECHANGE};
  Change.dwFlags = GDT_VALID;
  Change.st = Other;
  SendMessageW(Form->Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&Change));
  EXPECT_EQ(Chosen, (std::vector<TCalendarDate>{{2025, 12, 14}}));
}

}  // namespace

/*
 * Compares common control wrappers with the native windows behind them. A test sets a value on one
 * side and reads it on the other, through an accessor or by a message to the window. Several
 * setters change a style that needs a new window, so the checks fetch the handle again and expect
 * the earlier values to have moved along. The native windows are children of one form per test,
 * which owns the controls.
 */
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <string>
#include <vector>

#include "comctrls.h"
#include "forms.h"
#include "framework/guitesting.h"
#include "imglist.h"

namespace {

// Each test begins with its own 400 by 300 form, owned by Application and still without controls.
class CommonControlWrappers : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Form = new TForm(Application);
    Form->SetBounds(0, 0, 400, 300);
  }

  // The reference is good for as long as Form lives, since the form owns the control and frees it.
  // No position is set, because these tests look at styles and contents.
  template <typename TControlClass>
  TControlClass& Add() {
    auto* Control = new TControlClass(Form);
    Control->SetParent(Form);
    return *Control;
  }

  // Fetches the handle on each call: after a change of layout an earlier handle may belong to a
  // window that is gone.
  static LONG Style(TWinControl& Control) { return GetWindowLongW(Control.Handle(), GWL_STYLE); }

  TForm* Form = nullptr;
};

// Layouts that are styles of the platform's windows: a new window takes
// them, with the control's values.
TEST_F(CommonControlWrappers, OrientationsTicksAndTabSidesBecomeTheWindowsStyles) {
  auto& Progress = Add<TProgressBar>();
  Progress.SetPosition(40);
  // The position is 40 by now and must turn up again in the window that has PBS_VERTICAL.
  Progress.SetOrientation(pbVertical);
  EXPECT_NE(Style(Progress) & PBS_VERTICAL, 0);
  EXPECT_EQ(SendMessageW(Progress.Handle(), PBM_GETPOS, 0, 0), 40);

  auto& UpDown = Add<TUpDown>();
  EXPECT_EQ(Style(UpDown) & UDS_HORZ, 0);
  UpDown.SetOrientation(udHorizontal);
  EXPECT_NE(Style(UpDown) & UDS_HORZ, 0);

  auto& Track = Add<TTrackBar>();
  Track.SetMax(20);
  struct TTicks {
    TTickStyle Style;
    TTickMark Marks;
    LONG Bits;
  };
  // The masked bits must match exactly, so one left over from the row before fails as well: going
  // from the second row to the third has to drop both TBS_AUTOTICKS and TBS_TOP.
  for (const TTicks& Ticks :
       {TTicks{tsAuto, tmBottomRight, TBS_AUTOTICKS}, TTicks{tsAuto, tmTopLeft, TBS_AUTOTICKS | TBS_TOP},
        TTicks{tsManual, tmBoth, TBS_BOTH}, TTicks{tsNone, tmBoth, TBS_NOTICKS | TBS_BOTH}}) {
    Track.SetTickStyle(Ticks.Style);
    Track.SetTickMarks(Ticks.Marks);
    EXPECT_EQ(Style(Track) & (TBS_AUTOTICKS | TBS_TOP | TBS_BOTH | TBS_NOTICKS), Ticks.Bits);
    EXPECT_EQ(SendMessageW(Track.Handle(), TBM_GETRANGEMAX, 0, 0), 20);
  }

  auto& Pages = Add<TPageControl>();
  auto* Sheet = new TTabSheet(Form);
  Sheet->SetCaption(L"Sheet");
  Sheet->SetPageControl(&Pages);
  // The left side sets TCS_VERTICAL alone and the right side adds TCS_RIGHT. Ending with the top,
  // which has no bits, checks that they are taken away again.
  for (const auto& [Side, Bits] :
       {std::pair{tpBottom, TCS_BOTTOM}, {tpLeft, TCS_VERTICAL}, {tpRight, TCS_VERTICAL | TCS_RIGHT}, {tpTop, 0}}) {
    Pages.SetTabPosition(Side);
    EXPECT_EQ(Style(Pages) & (TCS_BOTTOM | TCS_VERTICAL | TCS_RIGHT), Bits);
    EXPECT_EQ(SendMessageW(Pages.Handle(), TCM_GETITEMCOUNT, 0, 0), 1);
  }
}

TEST_F(CommonControlWrappers, APageControlsTabsTakeItsHeightAndPictures) {
  auto& Pages = Add<TPageControl>();
  for (int I = 0; I < 2; ++I) {
    auto* Sheet = new TTabSheet(Form);
    Sheet->SetCaption(L"Sheet");
    Sheet->SetPageControl(&Pages);
  }
  const auto TabHeight = [&] {
    RECT Item{};
    SendMessageW(Pages.Handle(), TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&Item));
    return Item.bottom - Item.top;
  };
  const LONG Platforms = TabHeight();
  Pages.SetTabHeight(40);
  EXPECT_EQ(TabHeight(), 40);
  // Zero asks for the platform's own height, so the value measured at the start must return.
  Pages.SetTabHeight(0);
  EXPECT_EQ(TabHeight(), Platforms);

  TImageList Images(nullptr);
  TBitmap Picture;
  // 32 by 16 gives two pictures of 16 by 16, so that the image index 1 used below exists.
  Picture.SetSize(32, 16);
  Images.AddMasked(Picture, clFuchsia);
  Pages.SetImages(&Images);
  Pages.Pages(1)->SetImageIndex(1);
  EXPECT_EQ(SendMessageW(Pages.Handle(), TCM_GETIMAGELIST, 0, 0), reinterpret_cast<LRESULT>(Images.Handle()));
  for (const auto& [Tab, Image] : {std::pair{0, -1}, {1, 1}}) {
    TCITEMW Item{};
    Item.mask = TCIF_IMAGE;
    SendMessageW(Pages.Handle(), TCM_GETITEMW, static_cast<WPARAM>(Tab), reinterpret_cast<LPARAM>(&Item));
    EXPECT_EQ(Item.iImage, Image);
  }
  EXPECT_EQ(Pages.SheetOfTab(1), Pages.Pages(1));
  // Hiding the first sheet renumbers the tabs: sheet 1 goes from tab 1 to tab 0, and tab 1 gives
  // null.
  Pages.Pages(0)->SetTabVisible(false);
  EXPECT_EQ(Pages.SheetOfTab(0), Pages.Pages(1));
  EXPECT_EQ(Pages.SheetOfTab(1), nullptr);
}

// Reads the text that the native part shows. The message carries no buffer length, so a text must
// fit into 63 characters and the closing zero.
std::wstring PartText(TStatusBar& Bar, int Part) {
  wchar_t Text[64] = {};
  SendMessageW(Bar.Handle(), SB_GETTEXTW, static_cast<WPARAM>(Part), reinterpret_cast<LPARAM>(Text));
  return Text;
}

// Panels are the window's parts, the last reaching the bar's end; the bar
// stays along the bottom of its form.
TEST_F(CommonControlWrappers, AStatusBarShowsItsPanelsAlongTheFormsBottom) {
  auto& Bar = Add<TStatusBar>();
  Bar.AddPanel({L"Ready", 120});
  Bar.AddPanel({L"3 photos", 80});
  Form->Show();
  EXPECT_NE(Style(Bar) & SBARS_SIZEGRIP, 0);
  EXPECT_EQ(Bar.Top() + Bar.Height(), Form->ClientHeight());
  EXPECT_EQ(Bar.Width(), Form->ClientWidth());
  int Edges[4] = {};
  ASSERT_EQ(SendMessageW(Bar.Handle(), SB_GETPARTS, 4, reinterpret_cast<LPARAM>(Edges)), 2);
  EXPECT_EQ(Edges[0], 120);
  // The last part gets -1, the native mark for running to the bar's end, whatever width its panel
  // was given, here 80.
  EXPECT_EQ(Edges[1], -1);
  EXPECT_EQ(PartText(Bar, 0), L"Ready");
  Bar.SetPanelText(1, L"4 photos");
  EXPECT_EQ(PartText(Bar, 1), L"4 photos");
  EXPECT_EQ(Bar.Panels(1).Text, L"4 photos");
  Bar.SetSizeGrip(false);
  EXPECT_EQ(Style(Bar) & SBARS_SIZEGRIP, 0);
  EXPECT_EQ(PartText(Bar, 1), L"4 photos");
  Bar.ClearPanels();
  EXPECT_EQ(SendMessageW(Bar.Handle(), SB_ISSIMPLE, 0, 0), TRUE);
}

// Asks the native tree for its selected item and that item's text, so a selection known only to
// the wrapper gives "(none)".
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
TEST_F(CommonControlWrappers, ATreeViewHoldsItsItemsAndSelection) {
  auto& Tree = Add<TTreeView>();
  const int Photos = Tree.Add(-1, L"Photos");
  Tree.Add(Photos, L"2024");
  Tree.SetSelected(1);
  // Item 7 does not exist as a parent, so Add throws; the count of 3 further down shows that
  // nothing was added.
  EXPECT_THROW(Tree.Add(7, L"lost"), std::out_of_range);
  Form->Show();
  // The form is shown by now, so this item has to reach the native tree by another way than those
  // added before.
  const int Stamped = Tree.Add(-1, L"Stamped");
  EXPECT_EQ(SendMessageW(Tree.Handle(), TVM_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(Tree.ParentOf(1), Photos);
  EXPECT_EQ(CaretText(Tree), L"2024");

  int Changes = 0;
  Tree.OnChange = [&](TObject*) { ++Changes; };
  // The native tree sends a notice of its own when its selection changes, yet one call of the
  // setter must raise OnChange just once.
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

TEST_F(CommonControlWrappers, AHotKeyBoxAndADatePickerHoldWhatTheWindowShows) {
  auto& Key = Add<THotKey>();
  Key.SetHotKey('K', HOTKEYF_CONTROL);
  auto& Picker = Add<TDateTimePicker>();
  Picker.SetDate({2024, 2, 29});
  EXPECT_EQ(Picker.Date(), (TCalendarDate{2024, 2, 29}));
  Form->Show();
  // The key is in the low byte, the modifiers in the high byte.
  EXPECT_EQ(SendMessageW(Key.Handle(), HKM_GETHOTKEY, 0, 0), MAKEWORD('K', HOTKEYF_CONTROL));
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
  // Only the window is told of this date; the wrapper must report it all the same.
  SendMessageW(Picker.Handle(), DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&Other));
  EXPECT_EQ(Picker.Date(), (TCalendarDate{2025, 12, 14}));
}

}  // namespace

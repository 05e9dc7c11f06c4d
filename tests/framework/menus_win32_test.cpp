/*
 * Builds main and popup menus on a real form and checks them from two sides: the platform's menu
 * handles, read with the Win32 menu calls, and the framework's items, whose clicks are recorded.
 * The fixture makes a fresh form for each test, and each item it adds leaves its caption in
 * Clicked when chosen. Choices arrive as messages sent to a window, as posted keys drained by
 * ProcessMessages, or as keys fed by a second thread while a popup is open. After a change to a
 * menu its handle is fetched again rather than kept.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "forms.h"
#include "framework/guitesting.h"
#include "imglist.h"
#include "menus.h"
#include "stdctrls.h"

namespace {

class Menus : public GuiTest {
 protected:
  // An item of Menu's tree owned by Form, with an OnClick that records its caption.
  TMenuItem* Item(TMenuItem& Parent, const std::wstring& Caption) {
    auto* Made = new TMenuItem(Form);
    Made->SetCaption(Caption);
    // The handler keeps its own copy of the caption, so Clicked shows the text given here even if
    // the item is renamed later. It also holds this, so the item must not be clicked once the
    // fixture is gone.
    Made->OnClick = [this, Caption](TObject*) { Clicked.push_back(Caption); };
    Parent.Add(Made);
    return Made;
  }

  static std::wstring MenuText(HMENU Menu, UINT Position) {
    // Holds 63 characters and the terminator; longer text is cut. A position without an item gives
    // an empty string.
    wchar_t Text[64] = {};
    GetMenuStringW(Menu, Position, Text, 64, MF_BYPOSITION);
    return Text;
  }

  void SetUp() override {
    GuiTest::SetUp();
    Form = new TForm(Application);
  }

  TForm* Form = nullptr;
  std::vector<std::wstring> Clicked;
};

// A client size set before the window exists leaves room for the menu bar.
TEST_F(Menus, AClientSizeSetBeforeTheWindowExistsHoldsBelowTheMenuBar) {
  auto* Bar = new TMainMenu(Form);
  Item(Bar->Items(), L"&File");
  Form->SetMenu(Bar);
  // The sizes are set after the menu is attached and before Handle() is first asked for. The bar
  // lies outside the client area, so the window has to be made taller by its height or the 200
  // rows would come out short.
  Form->SetClientWidth(300);
  Form->SetClientHeight(200);
  RECT Client;
  GetClientRect(Form->Handle(), &Client);
  // GetClientRect puts the origin at (0, 0), so right and bottom are the width and height
  // themselves.
  EXPECT_EQ(Client.right, 300);
  EXPECT_EQ(Client.bottom, 200);
}

TEST_F(Menus, TheMenuBarShowsTheItemsAndItsChoicesReachThem) {
  auto* Bar = new TMainMenu(Form);
  TMenuItem* File = Item(Bar->Items(), L"&File");
  TMenuItem* Open = Item(*File, L"&Open");
  Item(*File, L"-");
  TMenuItem* Quit = Item(*File, L"&Quit");
  Form->SetMenu(Bar);
  const HMENU Handle = GetMenu(Form->Handle());
  ASSERT_EQ(Handle, Bar->Handle());
  const HMENU FileMenu = GetSubMenu(Handle, 0);
  ASSERT_NE(FileMenu, nullptr);
  EXPECT_EQ(GetMenuItemCount(FileMenu), 3);
  EXPECT_EQ(MenuText(FileMenu, 0), L"&Open");
  // The caption "-" turns into a separator but still takes a position, which is why Quit is found
  // at 2 further down. The mask drops the other state bits.
  EXPECT_EQ(GetMenuState(FileMenu, 1, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));

  // A menu choice comes as WM_COMMAND with the item's number in the low word and zero for the
  // rest, so this stands in for a click on Open.
  SendMessageW(Form->Handle(), WM_COMMAND, Open->Command(), 0);
  EXPECT_EQ(Clicked, std::vector<std::wstring>{L"&Open"});

  // Changes show in the bar at once.
  Quit->SetEnabled(false);
  Open->SetChecked(true);
  TMenuItem* Help = Item(Bar->Items(), L"&Help");
  // Fetched again because the changes may have replaced the platform's menu; FileMenu from above
  // is not used past this point.
  const HMENU Rebuilt = GetMenu(Form->Handle());
  EXPECT_EQ(GetMenuItemCount(Rebuilt), 2);
  EXPECT_EQ(MenuText(Rebuilt, 1), L"&Help");
  EXPECT_NE(GetMenuState(GetSubMenu(Rebuilt, 0), 2, MF_BYPOSITION) & MF_GRAYED, 0u);
  EXPECT_NE(GetMenuState(GetSubMenu(Rebuilt, 0), 0, MF_BYPOSITION) & MF_CHECKED, 0u);
  // A disabled item is not clicked; a freed one leaves its menu.
  SendMessageW(Form->Handle(), WM_COMMAND, Quit->Command(), 0);
  EXPECT_EQ(Clicked.size(), 1u);
  delete Help;
  EXPECT_EQ(GetMenuItemCount(GetMenu(Form->Handle())), 1);
  // Open's number still leads to it after the menu has changed and another item has been freed.
  EXPECT_EQ(TMenuItem::FindCommand(Open->Command()), Open);
}

TEST_F(Menus, AShortcutOfTheMenuBarRunsItsItemFromTheFocusedControl) {
  auto* Bar = new TMainMenu(Form);
  TMenuItem* File = Item(Bar->Items(), L"&File");
  Item(*File, L"&Open")->SetShortCut(ShortCut('O', ShiftBit(ssCtrl)));
  TMenuItem* Save = Item(*File, L"&Save");
  Save->SetShortCut(ShortCut('S', ShiftBit(ssCtrl)));
  // Save keeps its shortcut but is disabled, so Ctrl+S has to pass on to the edit.
  Save->SetEnabled(false);
  Form->SetMenu(Bar);
  auto* Edit = new TEdit(Form);
  Edit->SetParent(Form);
  std::wstring Typed;
  // The key code of a letter equals its capital, so Typed spells out the keys that got through to
  // the edit.
  Edit->OnKeyDown = [&](TObject*, WORD& Key, TShiftState) { Typed += static_cast<wchar_t>(Key); };
  Form->Show();
  // Focus comes after Show, since a window that is not visible cannot take it.
  Edit->SetFocus();
  {
    const TCtrlHeld Ctrl;
    // A disabled item's shortcut and a key of no item reach the control.
    for (const WPARAM Key : {'O', 'S', 'Q'}) PostMessageW(Edit->Handle(), WM_KEYDOWN, Key, 1);
    // A posted key message carries no Ctrl state of its own, so the queue is drained while Ctrl
    // still counts as held. Of the three keys O goes to Open, and S and Q go to the edit.
    Application->ProcessMessages();
  }
  EXPECT_EQ(Clicked, std::vector<std::wstring>{L"&Open"});
  EXPECT_EQ(Typed, L"SQ");
  // Without Ctrl the letter is the control's.
  PostMessageW(Edit->Handle(), WM_KEYDOWN, 'O', 1);
  Application->ProcessMessages();
  EXPECT_EQ(Clicked.size(), 1u);
  EXPECT_EQ(Typed, L"SQO");
  EXPECT_EQ(ShortCut('O', ShiftBit(ssCtrl) | ShiftBit(ssShift) | ShiftBit(ssAlt)), 'O' | scCtrl | scShift | scAlt);
  // The platform's menu shows the shortcut at the right of its item.
  EXPECT_EQ(MenuText(GetSubMenu(GetMenu(Form->Handle()), 0), 0), L"&Open\tCtrl+O");
}

// The order of the modifiers in the text is fixed, however they were combined: F12 with all three
// reads Shift+Ctrl+Alt+F12.
TEST(ShortCutTexts, NameTheModifiersThenTheKey) {
  const struct {
    TShortCut Key;
    const wchar_t* Text;
  } Cases[] = {{0, L""},
               {'O' | scCtrl, L"Ctrl+O"},
               {'7' | scAlt, L"Alt+7"},
               {VK_F5 | scShift, L"Shift+F5"},
               {VK_F12 | scShift | scCtrl | scAlt, L"Shift+Ctrl+Alt+F12"},
               {VK_DELETE, L"Del"},
               {VK_INSERT | scCtrl, L"Ctrl+Ins"}};
  for (const auto& Case : Cases) EXPECT_EQ(ShortCutToText(Case.Key), Case.Text) << Case.Text;
}

TEST_F(Menus, APopupMenuOfAControlClicksTheChosenItem) {
  auto* Popup = new TPopupMenu(Form);
  // With nothing selected at first, one Down reaches Add and the next Remove.
  for (const wchar_t* Caption : {L"Add", L"Remove", L"-", L"Select All"}) Item(Popup->Items(), Caption);
  auto* List = new TButton(Form);
  List->SetParent(Form);
  List->SetPopupMenu(Popup);
  int Popups = 0;
  Popup->OnPopup = [&](TObject*) { ++Popups; };
  Form->Show();
  std::atomic<bool> Done{false};
  // Down, Down, Enter: the second item.
  std::thread Chooser(ChooseInPopupMenu, std::vector<WPARAM>{VK_DOWN, VK_DOWN, VK_RETURN}, std::ref(Done), nullptr);
  // The open popup keeps this thread inside SendMessageW, so the keys must come from the thread
  // started before it. An LPARAM of -1 marks a request from the keyboard, which has no mouse
  // position.
  SendMessageW(List->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(List->Handle()), -1);
  Chooser.join();
  EXPECT_EQ(Popups, 1);
  EXPECT_EQ(Popup->PopupComponent(), List);
  EXPECT_EQ(Clicked, std::vector<std::wstring>{L"Remove"});
  // A control without a menu of its own leaves the request to its parent.
  List->SetPopupMenu(nullptr);
  Form->SetPopupMenu(Popup);
  std::thread Closer(ChooseInPopupMenu, std::vector<WPARAM>{VK_ESCAPE}, std::ref(Done), nullptr);
  SendMessageW(List->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(List->Handle()), MAKELPARAM(5, 5));
  Closer.join();
  EXPECT_EQ(Popups, 2);
  // PopupComponent names the control whose menu was used, here the form, and not the button that
  // received the request.
  EXPECT_EQ(Popup->PopupComponent(), Form);
  // Escape closes the popup without a choice, so Clicked still holds just Remove although OnPopup
  // ran again.
  EXPECT_EQ(Clicked.size(), 1u);
}

TEST_F(Menus, OwnerDrawnItemsAreMeasuredAndDrawnByTheirEventsAndTheBarStaysThePlatforms) {
  auto* Bar = new TMainMenu(Form);
  TMenuItem* File = Item(Bar->Items(), L"&File");
  TMenuItem* Open = Item(*File, L"&Open");
  TMenuItem* Line = Item(*File, L"-");
  TMenuItem* Plain = Item(*File, L"Plain");
  std::vector<std::wstring> Measured, Drawn;
  bool SelectedSeen = false;
  // Plain gets no events and shows what stays with the platform when owner drawing is on. File
  // gets them but sits in the bar, where they must have no effect.
  for (TMenuItem* Drawing : {File, Open, Line}) {
    Drawing->OnMeasureItem = [&](TObject* Sender, TCanvas&, std::int32_t& Width, std::int32_t& Height) {
      Measured.push_back(static_cast<TMenuItem*>(Sender)->Caption());
      Width = 120;
      Height = 21;
    };
    Drawing->OnDrawItem = [&](TObject* Sender, TCanvas& Canvas, const TRect& Rect, bool Selected) {
      Drawn.push_back(static_cast<TMenuItem*>(Sender)->Caption());
      SelectedSeen = Selected;
      Canvas.Brush().SetColor(clRed);
      Canvas.FillRect(Rect);
    };
  }
  Form->SetMenu(Bar);
  const HMENU Sub = GetSubMenu(Bar->Handle(), 0);
  const auto Type = [](HMENU Menu, UINT Position) {
    // The call needs the structure's size and the mask of wanted fields set beforehand. TRUE makes
    // Position an index rather than a command number.
    MENUITEMINFOW Info{};
    Info.cbSize = sizeof Info;
    Info.fMask = MIIM_FTYPE;
    GetMenuItemInfoW(Menu, Position, TRUE, &Info);
    return Info.fType;
  };
  // Not owner-drawn until the menu says so.
  EXPECT_EQ(Type(Sub, 0) & MFT_OWNERDRAW, 0u);
  Bar->SetOwnerDraw(true);
  const HMENU Drawn0 = GetSubMenu(Bar->Handle(), 0);
  EXPECT_EQ(Type(Bar->Handle(), 0) & MFT_OWNERDRAW, 0u);
  EXPECT_NE(Type(Drawn0, 0) & MFT_OWNERDRAW, 0u);
  EXPECT_NE(Type(Drawn0, 1) & MFT_OWNERDRAW, 0u);
  EXPECT_EQ(Type(Drawn0, 2) & MFT_OWNERDRAW, 0u);

  // The requests the platform sends the menu's window reach the events.
  MEASUREITEMSTRUCT Measure{ODT_MENU, 0, 0, 0, 0, Open->Command()};
  // The item is found through itemData, the last field, which holds its command number; the ID
  // fields stay 0.
  EXPECT_EQ(SendMessageW(Form->Handle(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&Measure)), TRUE);
  EXPECT_EQ(Measure.itemWidth, 120u);
  EXPECT_EQ(Measure.itemHeight, 21u);
  TBitmap Picture;
  Picture.SetSize(130, 30);
  DRAWITEMSTRUCT Draw{};
  Draw.CtlType = ODT_MENU;
  Draw.itemState = ODS_SELECTED;
  Draw.hDC = Picture.Canvas().Handle();
  // This is 120 x 21, the measured size, moved to (2, 3). Pixel (2, 3) is then the first one
  // filled, and (1, 3) lies just outside.
  Draw.rcItem = RECT{2, 3, 122, 24};
  Draw.itemData = Open->Command();
  EXPECT_EQ(SendMessageW(Form->Handle(), WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&Draw)), TRUE);
  EXPECT_EQ(Measured, std::vector<std::wstring>{L"&Open"});
  EXPECT_EQ(Drawn, std::vector<std::wstring>{L"&Open"});
  EXPECT_TRUE(SelectedSeen);
  EXPECT_EQ(Picture.Canvas().Pixels(2, 3), clRed);
  EXPECT_NE(Picture.Canvas().Pixels(1, 3), clRed);
  // An item drawn by the platform is left to it.
  Measure.itemData = Plain->Command();
  SendMessageW(Form->Handle(), WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&Measure));
  EXPECT_EQ(Measured.size(), 1u);

  Bar->SetOwnerDraw(false);
  EXPECT_EQ(Type(GetSubMenu(Bar->Handle(), 0), 0) & MFT_OWNERDRAW, 0u);
}

// What the items' drawing events read: the item's picture in its menu's
// list, which the menu lets go of when the list is freed, whether it is the
// default choice, and the menu's reading order.
TEST_F(Menus, AnItemFindsItsMenusPicturesAndReadingOrderAndAFreedListIsForgotten) {
  auto* Popup = new TPopupMenu(Form);
  TMenuItem* File = Item(Popup->Items(), L"&File");
  TMenuItem* Open = Item(*File, L"&Open");
  TMenuItem Loose(nullptr);
  // Open is two levels down, so the search has to climb through File to reach the popup. Loose has
  // no parent and ends with null.
  EXPECT_EQ(Open->GetParentMenu(), Popup);
  EXPECT_EQ(Loose.GetParentMenu(), nullptr);
  EXPECT_EQ(Open->ImageIndex(), -1);
  EXPECT_FALSE(Open->Default());
  EXPECT_EQ(Popup->BiDiMode(), bdLeftToRight);
  Open->SetImageIndex(2);
  Open->SetDefault(true);
  Popup->SetBiDiMode(bdRightToLeft);
  EXPECT_EQ(Open->ImageIndex(), 2);
  EXPECT_TRUE(Open->Default());
  EXPECT_EQ(Open->GetParentMenu()->BiDiMode(), bdRightToLeft);

  auto* Pictures = new TImageList(Form);
  Popup->SetImages(Pictures);
  EXPECT_EQ(Open->GetParentMenu()->Images(), Pictures);
  delete Pictures;
  EXPECT_EQ(Popup->Images(), nullptr);
  // A list that another replaced is no longer followed.
  TImageList First(nullptr), Second(nullptr);
  // Both lists are locals that end before the popup does. Second is destroyed first, while the
  // popup still uses it, and then First, which it has already dropped.
  Popup->SetImages(&First);
  Popup->SetImages(&Second);
  EXPECT_EQ(Popup->Images(), &Second);
}

}  // namespace

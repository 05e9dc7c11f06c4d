/*
 * Checks the framework's tool bar against the native Windows control behind it. The fixture builds
 * a form, an image list of three pictures and a bar; its helpers add buttons and read back the
 * bar's items and pixels. A test typically arranges the bar, shows the form, then compares
 * properties with the answers to toolbar messages. Input is simulated by messages as well, and the
 * keys for a popup menu come from a second thread, because an open menu holds up the thread that
 * opened it.
 */
#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "comctrls.h"
#include "forms.h"
#include "framework/guitesting.h"
#include "menus.h"
#include "stdctrls.h"

namespace {

// Application owns the form, and the form owns the images, the bar and whatever the helpers make,
// so a test deletes an object by hand just to see how the bar reacts to its loss.
class ToolBars : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Form = new TForm(Application);
    Form->SetBounds(0, 0, 600, 300);
    Images = new TImageList(Form);
    TBitmap Strip;
    Strip.SetPixelFormat(pf24bit);
    // 48 by 16 pixels: cut into 16-pixel pictures, this gives image indexes 0, 1 and 2.
    Strip.SetSize(16 * 3, 16);
    Strip.Canvas().Brush().SetColor(clTeal);
    Strip.Canvas().FillRect(TRect{0, 0, 48, 16});
    // Fuchsia occurs nowhere in the strip, so nothing is masked out and each picture is a solid
    // teal square. The custom draw test relies on this when it looks for teal in the middle of a
    // button.
    Images->AddMasked(Strip, clFuchsia);
    Bar = new TToolBar(Form);
    Bar->SetParent(Form);
    Bar->SetHeight(25);
    Bar->SetFlat(true);
    Bar->SetImages(Images);
    Bar->SetButtonSize(32, 22);
  }

  // The button joins the bar before its image and hint are set. Callers pass -1 as Image for a
  // button without a picture.
  TToolButton* AddButton(int Image, const std::wstring& Hint) {
    auto* Button = new TToolButton(Form);
    Button->SetToolBar(Bar);
    Button->SetImageIndex(Image);
    Button->SetHint(Hint);
    return Button;
  }

  // Takes a width but no position or height, since the bar gives the control both.
  TButton* AddControl(const std::wstring& Caption, std::int32_t Width) {
    auto* Button = new TButton(Form);
    Button->SetParent(Bar);
    Button->SetCaption(Caption);
    Button->SetWidth(Width);
    return Button;
  }

  // Captions alone: no pictures.
  void CaptionsOnly() {
    Bar->SetImages(nullptr);
    Bar->SetShowCaptions(true);
    // Replaces the fixture's fixed 32 by 22, which would keep the captions from deciding the size.
    Bar->SetButtonSize(0, 0);
  }

  TToolButton* AddCaption(const std::wstring& Caption) {
    TToolButton* Button = AddButton(-1, L"");
    Button->SetAutoSize(true);
    Button->SetCaption(Caption);
    return Button;
  }

  // Index is a position on the bar, counted from 0. The messages for a button's text, enabled
  // state and check mark want its Command instead, and the two must not be mixed up. Info starts
  // zeroed, so an answer that is never filled in reads as a button without styles.
  TBBUTTON ButtonInfo(int Index) {
    TBBUTTON Info{};
    SendMessageW(Bar->Handle(), TB_GETBUTTON, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&Info));
    return Info;
  }

  // The bar as it paints itself.
  std::unique_ptr<TBitmap> BarPixels() {
    auto Picture = std::make_unique<TBitmap>();
    Picture->SetPixelFormat(pf24bit);
    Picture->SetSize(Bar->Width(), Bar->Height());
    // The bar draws straight into the bitmap's device context before SendMessageW returns, so
    // custom draw handlers have already run when the picture is handed back.
    SendMessageW(Bar->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(Picture->Canvas().Handle()),
                 PRF_CLIENT | PRF_ERASEBKGND);
    return Picture;
  }

  // The rectangle is in the bar's client coordinates, the same ones its child controls are placed
  // in.
  RECT ItemRect(int Index) {
    RECT Item{};
    SendMessageW(Bar->Handle(), TB_GETITEMRECT, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&Item));
    return Item;
  }

  TForm* Form = nullptr;
  TImageList* Images = nullptr;
  TToolBar* Bar = nullptr;
};

TEST_F(ToolBars, AFlatBarOf32PixelButtonsWith16PixelGlyphsRegistersATipForEachButton) {
  AddButton(0, L"Add Photos");
  AddButton(1, L"Remove selected photos");
  AddButton(2, L"Select All")->SetEnabled(false);
  Form->Show();
  const HWND Window = Bar->Handle();
  EXPECT_NE(GetWindowLongW(Window, GWL_STYLE) & TBSTYLE_FLAT, 0);
  EXPECT_EQ(Bar->Height(), 25);
  // No width was ever set: the bar takes the form's client width by itself.
  EXPECT_EQ(Bar->Width(), Form->ClientWidth());
  EXPECT_EQ(ItemRect(0).right - ItemRect(0).left, 32);
  EXPECT_EQ(ItemRect(1).left, ItemRect(0).right);
  // The answer packs the width in its low word and the height in its high word.
  EXPECT_EQ(LOWORD(SendMessageW(Window, TB_GETBUTTONSIZE, 0, 0)), 32);
  EXPECT_EQ(SendMessageW(Window, TB_GETIMAGELIST, 0, 0), reinterpret_cast<LRESULT>(Images->Handle()));
  int Width = 0, Height = 0;
  ImageList_GetIconSize(Images->Handle(), &Width, &Height);
  EXPECT_EQ(Width, 16);
  EXPECT_EQ(Height, 16);
  // The tips: one tool per button in the bar's tip window, whose text the
  // bar asks its owner for (covered by the common controls' tests). A tip
  // popping up on hover needs a real pointer resting on the button.
  const auto Tips = reinterpret_cast<HWND>(SendMessageW(Window, TB_GETTOOLTIPS, 0, 0));
  // Fatal on failure, as the next message needs a tip window to go to.
  ASSERT_NE(Tips, nullptr);
  EXPECT_EQ(SendMessageW(Tips, TTM_GETTOOLCOUNT, 0, 0), 3);
  EXPECT_FALSE(SendMessageW(Window, TB_ISBUTTONENABLED, Bar->Buttons(2)->Command(), 0));
}

TEST_F(ToolBars, ButtonsOnTheBarFollowItsButtonsInOrderCentredOnItsHeight) {
  for (int Image = 0; Image < 3; ++Image) AddButton(Image, L"");
  TButton* Help = AddControl(L"Help", 57);
  TButton* About = AddControl(L"About", 47);
  int Clicks = 0;
  About->OnClick = [&](TObject*) { ++Clicks; };
  Form->Show();
  const std::int32_t End = ItemRect(2).right;
  // The controls stand side by side from the last button's right edge: with End at 96, Help would
  // cover 96 to 153 and About 153 to 200.
  EXPECT_EQ(Help->BoundsRect(), (TRect{End, 0, End + 57, 25}));
  EXPECT_EQ(About->BoundsRect(), (TRect{End + 57, 0, End + 57 + 47, 25}));
  RECT Placed;
  GetWindowRect(About->Handle(), &Placed);
  // GetWindowRect answers in screen coordinates. Mapping both corners into the bar makes them
  // comparable with End.
  MapWindowPoints(nullptr, Bar->Handle(), reinterpret_cast<POINT*>(&Placed), 2);
  EXPECT_EQ(Placed.left, End + 57);
  EXPECT_EQ(GetParent(About->Handle()), Bar->Handle());
  // A lower button sits in the middle of the bar's height.
  About->SetHeight(21);
  // Of the bar's 25 pixels, 4 are left over, half of them above the button: (25 - 21) / 2 = 2.
  EXPECT_EQ(About->Top(), 2);

  // Buttons added or taken away move the controls with the buttons' end.
  TToolButton* Fourth = AddButton(0, L"");
  EXPECT_EQ(Help->Left(), ItemRect(3).right);
  delete Fourth;
  EXPECT_EQ(Help->Left(), End);
  // A hidden control leaves its place to the next when the bar places them.
  Help->Hide();
  Bar->Realign();
  EXPECT_EQ(About->Left(), End);

  // A click on the control reaches it through the bar.
  PostMessageW(About->Handle(), BM_CLICK, 0, 0);
  // The click was posted, not sent, so it is counted once the message queue has been worked
  // through.
  EXPECT_TRUE(RunUntil([&] { return Clicks == 1; }));
}

TEST_F(ToolBars, CaptionsSizeTheButtonsAndAnAutoSizedBarFollowsTheirHeight) {
  CaptionsOnly();
  Bar->SetWrapable(true);
  Bar->SetList(true);
  Bar->SetTransparent(true);
  Bar->SetAutoSize(true);
  TToolButton* Short = AddCaption(L"&File");
  TToolButton* Long = AddCaption(L"A much longer caption");
  Form->Show();
  const LONG Style = GetWindowLongW(Bar->Handle(), GWL_STYLE);
  EXPECT_NE(Style & TBSTYLE_LIST, 0);
  EXPECT_NE(Style & TBSTYLE_TRANSPARENT, 0);
  EXPECT_NE(Style & TBSTYLE_WRAPABLE, 0);
  // TB_GETBUTTONTEXTW is told no buffer size, so the array must be long enough for the caption:
  // "&File" takes 6 of the 32 characters with its terminator.
  wchar_t Text[32] = {};
  SendMessageW(Bar->Handle(), TB_GETBUTTONTEXTW, static_cast<WPARAM>(Short->Command()), reinterpret_cast<LPARAM>(Text));
  EXPECT_STREQ(Text, L"&File");
  // Each button as wide as its caption; the bar as high as its one row.
  const TRect First = Short->BoundsRect(), Second = Long->BoundsRect();
  EXPECT_LT(First.Right - First.Left, Second.Right - Second.Left);
  EXPECT_EQ(Second.Top, First.Top);
  EXPECT_EQ(Bar->Height(), First.Bottom);
  // A taller button (a second row, where the platform wraps) grows the bar.
  Bar->SetButtonSize(0, 40);
  // Compared with the button's real bottom edge, as the platform may make a row higher than the 40
  // asked for.
  EXPECT_EQ(Bar->Height(), Short->BoundsRect().Bottom);
  EXPECT_GE(Bar->Height(), 40);
  // Without captions shown the buttons carry no text.
  Bar->SetShowCaptions(false);
  // A null buffer asks for the length alone. Both 0, an empty text, and -1, no text at all, count
  // as success.
  EXPECT_LE(SendMessageW(Bar->Handle(), TB_GETBUTTONTEXTW, static_cast<WPARAM>(Short->Command()), 0), 0);
}

TEST_F(ToolBars, DropDownAndGroupedStylesAndHotImagesReachTheBar) {
  auto* Hot = new TImageList(Form);
  Bar->SetHotImages(Hot);
  TToolButton* Drop = AddButton(0, L"");
  Drop->SetStyle(tbsDropDown);
  TToolButton* Grouped = AddButton(1, L"");
  Grouped->SetGrouped(true);
  Form->Show();
  EXPECT_EQ(ButtonInfo(0).fsStyle & BTNS_DROPDOWN, BTNS_DROPDOWN);
  EXPECT_EQ(ButtonInfo(1).fsStyle & BTNS_GROUP, BTNS_GROUP);
  EXPECT_EQ(SendMessageW(Bar->Handle(), TB_GETHOTIMAGELIST, 0, 0), reinterpret_cast<LRESULT>(Hot->Handle()));
  // A freed list leaves the bar.
  delete Hot;
  // Both the property and the native bar must let go of the list, or the next paint would use a
  // destroyed handle.
  EXPECT_EQ(Bar->HotImages(), nullptr);
  EXPECT_EQ(SendMessageW(Bar->Handle(), TB_GETHOTIMAGELIST, 0, 0), 0);
}

TEST_F(ToolBars, AButtonOfAMenuItemDropsItsSubmenuDownBelowItselfOrClicksTheItem) {
  CaptionsOnly();
  auto* Menu = new TMainMenu(Form);
  std::vector<std::wstring> Clicked;
  const auto Add = [&](TMenuItem& Parent, const std::wstring& Caption) {
    auto* Item = new TMenuItem(Form);
    Item->SetCaption(Caption);
    // Caption is captured by value because the parameter is gone by the time of the click. Clicked
    // lives in the test's body and can be captured by reference.
    Item->OnClick = [&Clicked, Caption](TObject*) { Clicked.push_back(Caption); };
    Parent.Add(Item);
    return Item;
  };
  TMenuItem* File = Add(Menu->Items(), L"&File");
  Add(*File, L"&Open");
  Add(*File, L"&Save");
  TMenuItem* Help = Add(Menu->Items(), L"&Help");
  TToolButton* FileButton = AddButton(-1, L"");
  FileButton->SetMenuItem(File);
  TToolButton* HelpButton = AddButton(-1, L"");
  HelpButton->SetMenuItem(Help);
  Form->Show();
  // The button was given no caption of its own; this one comes from its menu item.
  EXPECT_EQ(FileButton->Caption(), L"&File");

  // Down, Down, Enter: the second item of the submenu, shown below the button.
  std::atomic<bool> Done{false};
  RECT Shown{};
  // Must start before the command is sent, because SendMessageW does not return until the menu has
  // closed. Done and Shown are shared with the thread, so Shown is read after the join.
  std::thread Chooser(ChooseInPopupMenu, std::vector<WPARAM>{VK_DOWN, VK_DOWN, VK_RETURN}, std::ref(Done), &Shown);
  // Imitates what the native bar sends its parent on a click: the command in the low word of
  // WPARAM and the bar's handle in LPARAM.
  SendMessageW(Form->Handle(), WM_COMMAND, static_cast<WPARAM>(FileButton->Command()),
               reinterpret_cast<LPARAM>(Bar->Handle()));
  Chooser.join();
  // Exactly one entry: File has a click handler as well, but dropping its submenu down does not
  // run it.
  EXPECT_EQ(Clicked, std::vector<std::wstring>{L"&Save"});
  const TRect Button = FileButton->BoundsRect();
  const TPoint Below = Bar->ClientToScreen({Button.Left, Button.Bottom});
  EXPECT_EQ(Shown.left, Below.X);
  EXPECT_EQ(Shown.top, Below.Y);

  // An item without a submenu is clicked; a freed item leaves its button.
  SendMessageW(Form->Handle(), WM_COMMAND, static_cast<WPARAM>(HelpButton->Command()),
               reinterpret_cast<LPARAM>(Bar->Handle()));
  EXPECT_EQ(Clicked.back(), L"&Help");
  delete Help;
  EXPECT_EQ(HelpButton->MenuItem(), nullptr);
}

TEST_F(ToolBars, TheCustomDrawEventDrawsAButtonInItsStateOrLeavesItToThePlatform) {
  AddButton(0, L"");
  TToolButton* Second = AddButton(1, L"");
  std::vector<std::pair<TToolButton*, TCustomDrawState>> Seen;
  bool Own = true;
  Bar->OnCustomDrawButton = [&](TToolBar* Sender, TToolButton* Button, TCustomDrawState State, bool& DefaultDraw) {
    // Recorded before Own is looked at, so both ways of drawing are logged.
    Seen.emplace_back(Button, State);
    if (!Own) return;
    Sender->Canvas().Brush().SetColor(clRed);
    Sender->Canvas().FillRect(Button->BoundsRect());
    DefaultDraw = false;
  };
  Form->Show();
  // Makes the second button hot without a mouse pointer. This message takes a position, the next
  // one a command.
  SendMessageW(Bar->Handle(), TB_SETHOTITEM, 1, 0);
  SendMessageW(Bar->Handle(), TB_CHECKBUTTON, static_cast<WPARAM>(Bar->Buttons(0)->Command()), TRUE);
  // Forgets the paints caused by showing the form and changing the states, so that the count below
  // covers a single print of the bar.
  Seen.clear();
  auto Pixels = BarPixels();
  ASSERT_EQ(Seen.size(), 2u);
  EXPECT_EQ(Seen[1].first, Second);
  EXPECT_NE(Seen[1].second & CustomDrawBit(cdsHot), 0);
  EXPECT_NE(Seen[0].second & CustomDrawBit(cdsChecked), 0);
  EXPECT_EQ(Seen[0].second & CustomDrawBit(cdsHot), 0);
  const TRect R = Second->BoundsRect();
  EXPECT_EQ(Pixels->Canvas().Pixels((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2), clRed);
  // Left to the platform: its teal picture shows.
  Own = false;
  Pixels = BarPixels();
  // The middle of a 32 by 22 button falls inside its 16-pixel picture, so the same point that was
  // red before now has to be teal.
  EXPECT_EQ(Pixels->Canvas().Pixels((R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2), clTeal);
}

}  // namespace

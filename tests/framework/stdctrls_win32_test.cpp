/*
 * Exercises the standard controls on a real form, comparing each control's own properties with the
 * state, style bits and pixels of its window. Input arrives as window messages, either to the
 * control or, through Notify, to its parent as the control would report it. Several tests change a
 * property that needs a new window and then check that text, items, choice and limits were carried
 * over. Painting tests call UpdateWindow first, because no message loop runs to paint for them.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "extctrls.h"
#include "forms.h"
#include "framework/guitesting.h"
#include "stdctrls.h"

namespace {

class StandardControls : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Form = new TForm(Application);
    Form->SetBounds(0, 0, 400, 300);
  }

  // The form is passed as owner even when another parent is given. Only the place is set, so the
  // size is the control's own until a test changes it.
  template <typename TControlClass>
  TControlClass* Add(std::int32_t Left, std::int32_t Top, TWinControl* Parent = nullptr) {
    auto* Control = new TControlClass(Form);
    Control->SetParent(Parent != nullptr ? Parent : Form);
    Control->SetLeft(Left);
    Control->SetTop(Top);
    return Control;
  }

  // A notification as the control itself sends it to its parent.
  static void Notify(TWinControl& Control, WORD Code) {
    // The id half of wParam is 0, so the receiver can tell which control is meant only by the
    // handle in lParam.
    SendMessageW(GetParent(Control.Handle()), WM_COMMAND, MAKEWPARAM(0, Code),
                 reinterpret_cast<LPARAM>(Control.Handle()));
  }

  TForm* Form = nullptr;
};

TEST_F(StandardControls, ALabelSizesItselfToItsTextAndPaintsIt) {
  auto* Label = Add<TLabel>(10, 10);
  Label->SetCaption(L"Date");
  const std::int32_t Short = Label->Width();
  Label->SetCaption(L"Date and time of the photo");
  EXPECT_GT(Label->Width(), Short);
  EXPECT_GT(Label->Height(), 5);
  Label->SetAutoSize(false);
  Label->SetCaption(L"x");
  // The width still fits the long caption, although the text is now a single letter.
  EXPECT_GT(Label->Width(), Short);
  // Its background is its parent's colour, and the text marks it.
  Form->SetColor(clWhite);
  Form->Show();
  UpdateWindow(Form->Handle());
  // The form's window keeps its own context, so its canvas reads what was painted.
  TCanvas& Canvas = Form->Canvas();
  int Dark = 0;
  for (int Y = 0; Y < Label->Height(); ++Y) {
    // The label has no window of its own, so its pixels are read from the form's canvas, shifted
    // by the label's place at 10, 10.
    for (int X = 0; X < Label->Width(); ++X) Dark += Canvas.Pixels(10 + X, 10 + Y) != clWhite;
  }
  EXPECT_GT(Dark, 0);
  // The single letter stands at the left, so the top right corner shows bare background.
  EXPECT_EQ(Canvas.Pixels(10 + Label->Width() - 1, 10), clWhite);
}

TEST_F(StandardControls, AnEditReportsChangesAndKeepsItsLimits) {
  auto* Edit = Add<TEdit>(10, 10);
  int Changes = 0;
  Edit->OnChange = [&](TObject* Sender) {
    EXPECT_EQ(Sender, Edit);
    ++Changes;
  };
  Edit->SetText(L"12");
  EXPECT_EQ(Changes, 1);
  Edit->SetText(L"1");
  Edit->SetText(L"12");
  // Text set by code counts as a change just as typing does, one for each call here.
  EXPECT_EQ(Changes, 3);
  Edit->SetMaxLength(3);
  // Puts the caret behind "12" with nothing selected, so the keys append: 3 fills the limit of
  // three characters and 4 is refused.
  SendMessageW(Edit->Handle(), EM_SETSEL, 2, 2);
  EXPECT_EQ(Changes, 3);
  for (const wchar_t Key : {L'3', L'4'}) SendMessageW(Edit->Handle(), WM_CHAR, Key, 0);
  EXPECT_EQ(Edit->Text(), L"123");
  // Typing changes it (Wine also reports the key the limit refused).
  EXPECT_GE(Changes, 4);
  Edit->SetReadOnly(true);
  // With everything selected, an accepted key would replace the whole text, so a failure of the
  // read-only state could not go unnoticed.
  SendMessageW(Edit->Handle(), EM_SETSEL, 0, -1);
  SendMessageW(Edit->Handle(), WM_CHAR, L'9', 0);
  EXPECT_EQ(Edit->Text(), L"123");
  // The limits outlive the window.
  Edit->RecreateWnd();
  EXPECT_EQ(SendMessageW(Edit->Handle(), EM_GETLIMITTEXT, 0, 0), 3);
  EXPECT_NE(GetWindowLongW(Edit->Handle(), GWL_STYLE) & ES_READONLY, 0);
}

TEST_F(StandardControls, AMemoHoldsLinesSplitAtLineEnds) {
  auto* Memo = Add<TMemo>(10, 10);
  Memo->SetLines({L"first", L"", L"third"});
  // Line ends stand between lines and not after the last; the empty middle line shows as two in a
  // row.
  EXPECT_EQ(Memo->Text(), L"first\r\n\r\nthird");
  EXPECT_EQ(Memo->Lines(), (std::vector<std::wstring>{L"first", L"", L"third"}));
  EXPECT_NE(GetWindowLongW(Memo->Handle(), GWL_STYLE) & ES_MULTILINE, 0);
  Memo->SetScrollBars(ssVertical);
  EXPECT_NE(GetWindowLongW(Memo->Handle(), GWL_STYLE) & WS_VSCROLL, 0);
  EXPECT_EQ(Memo->Lines().size(), 3u);
  // Enter is the memo's own key, not the form's.
  EXPECT_NE(SendMessageW(Memo->Handle(), WM_GETDLGCODE, VK_RETURN, 0) & DLGC_WANTALLKEYS, 0);
}

TEST_F(StandardControls, CheckBoxesToggleAndRadioButtonsExcludeTheirSiblings) {
  auto* Check = Add<TCheckBox>(10, 10);
  int Clicks = 0;
  Check->OnClick = [&](TObject*) { ++Clicks; };
  // BM_CLICK acts like the user's click. It and the SetChecked call below each raise OnClick once,
  // which makes two.
  SendMessageW(Check->Handle(), BM_CLICK, 0, 0);
  EXPECT_TRUE(Check->Checked());
  EXPECT_EQ(SendMessageW(Check->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
  Check->SetChecked(false);
  EXPECT_EQ(SendMessageW(Check->Handle(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(Clicks, 2);
  // The text may stand on the box's left; the box keeps its state in the new window.
  Check->SetChecked(true);
  Check->SetAlignment(taLeftJustify);
  EXPECT_NE(GetWindowLongW(Check->Handle(), GWL_STYLE) & BS_LEFTTEXT, 0);
  EXPECT_EQ(SendMessageW(Check->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
  Check->SetChecked(false);
  // Only the two SetChecked calls add to the count; putting the state back after the alignment
  // change raises no click.
  EXPECT_EQ(Clicks, 4);

  auto* Group = Add<TGroupBox>(10, 40);
  Group->SetCaption(L"Position");
  std::vector<TRadioButton*> Radios;
  for (int Index = 0; Index < 3; ++Index) Radios.push_back(Add<TRadioButton>(8, 16 + 20 * Index, Group));
  auto* Outside = Add<TRadioButton>(200, 10);
  // Checked before the buttons in the group, so that one exclusion across the whole form would
  // clear it and fail below.
  Outside->SetChecked(true);
  Radios[0]->SetChecked(true);
  SendMessageW(Radios[2]->Handle(), BM_CLICK, 0, 0);
  EXPECT_FALSE(Radios[0]->Checked());
  EXPECT_TRUE(Radios[2]->Checked());
  EXPECT_EQ(SendMessageW(Radios[0]->Handle(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageW(Radios[2]->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
  // Another parent is another group; only the checked button is a tab stop.
  EXPECT_TRUE(Outside->Checked());
  EXPECT_TRUE(Radios[2]->TabStop());
  EXPECT_FALSE(Radios[0]->TabStop());
  // The group and its buttons show the form's colour, also after it changes.
  Form->Show();
  UpdateWindow(Form->Handle());
  Form->SetColor(clYellow);
  // UpdateWindow paints just the window it is given, so the form, the group and the button each
  // need their own call.
  UpdateWindow(Form->Handle());
  UpdateWindow(Group->Handle());
  UpdateWindow(Radios[0]->Handle());
  const auto PixelOf = [](TWinControl& Control, int X, int Y) {
    const HDC DC = GetDC(Control.Handle());
    const COLORREF Pixel = GetPixel(DC, X, Y);
    ReleaseDC(Control.Handle(), DC);
    return Pixel;
  };
  // Both points are chosen away from the button's circle, the caption and the frame, where only
  // background shows.
  EXPECT_EQ(PixelOf(*Radios[0], Radios[0]->Width() - 2, 2), static_cast<COLORREF>(clYellow));
  EXPECT_EQ(PixelOf(*Group, Group->Width() - 5, Group->Height() - 5), static_cast<COLORREF>(clYellow));
  // Aligned children of a group box stay below its caption.
  EXPECT_GT(Group->ClientRect().Top, 8);
}

TEST_F(StandardControls, ComboAndListBoxesKeepTheirItemsAndReportTheUsersChoice) {
  auto* Combo = Add<TComboBox>(10, 10);
  for (const wchar_t* Item : {L"25%", L"50%", L"100%"}) Combo->Items().Add(Item);
  Combo->SetStyle(csDropDownList);
  Combo->SetItemIndex(1);
  EXPECT_EQ(SendMessageW(Combo->Handle(), CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(Combo->ItemIndex(), 1);
  std::vector<std::wstring> Changes;
  Combo->OnChange = [&](TObject*) { Changes.push_back(Combo->Text()); };
  SendMessageW(Combo->Handle(), CB_SETCURSEL, 2, 0);
  // Selecting by message does not make the platform notify the parent, so the notification is sent
  // by hand. OnChange must already see the new text.
  Notify(*Combo, CBN_SELCHANGE);
  EXPECT_EQ(Changes, std::vector<std::wstring>{L"100%"});
  // A new window gets the items and the choice back.
  Combo->SetStyle(csDropDown);
  EXPECT_EQ(SendMessageW(Combo->Handle(), CB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(Combo->ItemIndex(), 2);
  Combo->Items().Delete(0);
  EXPECT_EQ(SendMessageW(Combo->Handle(), CB_GETCOUNT, 0, 0), 2);
  EXPECT_THROW(Combo->Items().Delete(5), EListError);

  auto* List = Add<TListBox>(10, 60);
  List->Items().Add(L"a.jpg");
  // Inserting at 0 moves the first item to index 1; the window must hold the same order as Items.
  List->Items().Insert(0, L"b.jpg");
  EXPECT_EQ(List->Items().IndexOf(L"a.jpg"), 1);
  int Clicks = 0;
  List->OnClick = [&](TObject*) { ++Clicks; };
  SendMessageW(List->Handle(), LB_SETCURSEL, 1, 0);
  Notify(*List, LBN_SELCHANGE);
  EXPECT_EQ(Clicks, 1);
  EXPECT_EQ(List->ItemIndex(), 1);
  wchar_t Text[16] = {};
  SendMessageW(List->Handle(), LB_GETTEXT, 0, reinterpret_cast<LPARAM>(Text));
  EXPECT_STREQ(Text, L"b.jpg");
  List->Items().Clear();
  EXPECT_EQ(List->ItemIndex(), -1);
  // The list scrolls across as far as it is told, in its window and in a new one.
  List->SetScrollWidth(900);
  EXPECT_EQ(SendMessageW(List->Handle(), LB_GETHORIZONTALEXTENT, 0, 0), 900);
  List->RecreateWnd();
  EXPECT_EQ(SendMessageW(List->Handle(), LB_GETHORIZONTALEXTENT, 0, 0), 900);
  EXPECT_NE(GetWindowLongW(List->Handle(), GWL_STYLE) & WS_HSCROLL, 0);
}

TEST_F(StandardControls, APanelPaintsItsBevelsAndKeepsChildrenInside) {
  Form->SetBorderStyle(bsNone);
  auto* Panel = Add<TPanel>(0, 0);
  Panel->SetBounds(0, 0, 120, 60);
  Panel->SetBevelInner(bvLowered);
  Panel->SetBevelWidth(2);
  // The outer bevel is there by default. Two bevels of 2 pixels inset each side by 4: 120 - 4 =
  // 116 and 60 - 4 = 56.
  EXPECT_EQ(Panel->ClientRect(), (TRect{4, 4, 116, 56}));
  auto* Inner = Add<TWinControl>(0, 0, Panel);
  Inner->SetAlign(alClient);
  EXPECT_EQ(Inner->BoundsRect(), (TRect{4, 4, 116, 56}));
  Form->Show();
  UpdateWindow(Panel->Handle());
  TCanvas& Canvas = Panel->Canvas();
  // System colours must be resolved to plain RGB before they can equal a pixel.
  const TColor Light = ColorToRGB(clBtnHighlight), Dark = ColorToRGB(clBtnShadow);
  // Raised outside, lowered inside.
  EXPECT_EQ(Canvas.Pixels(0, 0), Light);
  EXPECT_EQ(Canvas.Pixels(119, 59), Dark);
  // The inner bevel starts right after the outer one's 2 pixels, and its light and dark sides are
  // swapped.
  EXPECT_EQ(Canvas.Pixels(2, 2), Dark);
  EXPECT_EQ(Canvas.Pixels(117, 57), Light);
}

TEST_F(StandardControls, APanelsBorderLiesBetweenItsBevelsAndAlsoKeepsChildrenInside) {
  Form->SetBorderStyle(bsNone);
  auto* Panel = Add<TPanel>(0, 0);
  Panel->SetBounds(0, 0, 120, 60);
  Panel->SetBevelInner(bvLowered);
  Panel->SetBevelWidth(2);
  Panel->SetBorderWidth(3);
  // Each side now loses 2 + 3 + 2 = 7 pixels.
  EXPECT_EQ(Panel->ClientRect(), (TRect{7, 7, 113, 53}));
  auto* Inner = Add<TWinControl>(0, 0, Panel);
  Inner->SetAlign(alClient);
  EXPECT_EQ(Inner->BoundsRect(), (TRect{7, 7, 113, 53}));
  Panel->SetBorderWidth(6);
  EXPECT_EQ(Inner->BoundsRect(), (TRect{10, 10, 110, 50})) << "a new border realigns the children";
  // A visible child would cover the middle of the panel, where the face colour is read below.
  Inner->SetVisible(false);
  Form->Show();
  UpdateWindow(Panel->Handle());
  TCanvas& Canvas = Panel->Canvas();
  const TColor Face = ColorToRGB(Panel->Color()), Light = ColorToRGB(clBtnHighlight), Dark = ColorToRGB(clBtnShadow);
  EXPECT_EQ(Canvas.Pixels(0, 0), Light);
  // From the edge inwards, pixels 0 and 1 are the outer bevel, 2 to 7 the border, 8 and 9 the
  // inner bevel, and the face starts at 10. On the far side the inner bevel's outermost pixel is
  // 120 - 1 - 8 = 111 across and 60 - 1 - 8 = 51 down.
  EXPECT_EQ(Canvas.Pixels(2, 2), Face) << "the border between the bevels";
  EXPECT_EQ(Canvas.Pixels(7, 7), Face);
  EXPECT_EQ(Canvas.Pixels(8, 8), Dark) << "the inner bevel inside the border";
  EXPECT_EQ(Canvas.Pixels(111, 51), Light);
  EXPECT_EQ(Canvas.Pixels(60, 30), Face);
}

}  // namespace

#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include "comctrls.h"
#include "forms.h"
#include "framework/guitesting.h"
#include "stdctrls.h"

namespace {

class ToolBars : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Form = new TForm(Application);
    Form->SetBounds(0, 0, 600, 300);
    Images = new TImageList(Form);
    TBitmap Strip;
    Strip.SetPixelFormat(pf24bit);
    Strip.SetSize(16 * 3, 16);
    Strip.Canvas().Brush().SetColor(clTeal);
    Strip.Canvas().FillRect(TRect{0, 0, 48, 16});
    Images->AddMasked(Strip, clFuchsia);
    Bar = new TToolBar(Form);
    Bar->SetParent(Form);
    Bar->SetHeight(25);
    Bar->SetFlat(true);
    Bar->SetImages(Images);
    Bar->SetButtonSize(32, 22);
  }

  TToolButton* AddButton(int Image, const std::wstring& Hint) {
    auto* Button = new TToolButton(Form);
    Button->SetToolBar(Bar);
    Button->SetImageIndex(Image);
    Button->SetHint(Hint);
    return Button;
  }

  TButton* AddControl(const std::wstring& Caption, std::int32_t Width) {
    auto* Button = new TButton(Form);
    Button->SetParent(Bar);
    Button->SetCaption(Caption);
    Button->SetWidth(Width);
    return Button;
  }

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
  EXPECT_EQ(Bar->Width(), Form->ClientWidth());
  EXPECT_EQ(ItemRect(0).right - ItemRect(0).left, 32);
  EXPECT_EQ(ItemRect(1).left, ItemRect(0).right);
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
  EXPECT_EQ(Help->BoundsRect(), (TRect{End, 0, End + 57, 25}));
  EXPECT_EQ(About->BoundsRect(), (TRect{End + 57, 0, End + 57 + 47, 25}));
  RECT Placed;
  GetWindowRect(About->Handle(), &Placed);
  MapWindowPoints(nullptr, Bar->Handle(), reinterpret_cast<POINT*>(&Placed), 2);
  EXPECT_EQ(Placed.left, End + 57);
  EXPECT_EQ(GetParent(About->Handle()), Bar->Handle());
  // A lower button sits in the middle of the bar's height.
  About->SetHeight(21);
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
  EXPECT_TRUE(RunUntil([&] { return Clicks == 1; }));
}

}  // namespace

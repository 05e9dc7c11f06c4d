/*
 * Checks a static text control against the window the platform holds for it. Expected sizes are
 * not fixed numbers: Measured asks the platform for the extent of the same line in the control's
 * current font, so the tests hold whatever font is installed.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "forms.h"
#include "framework/guitesting.h"
#include "stdctrls.h"

namespace {

class StaticTexts : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Form = new TForm(Application);
    Form->SetBounds(0, 0, 500, 200);
    Text = new TStaticText(Form);
    Text->SetParent(Form);
    // The 10 by 10 size is only a start: automatic sizing replaces it once a caption is set, while
    // the left and top must stay at 232 and 240.
    Text->SetBounds(232, 240, 10, 10);
  }

  // The size of Line in the control's font.
  TSize Measured(const std::wstring& Line) {
    const HDC DC = GetDC(nullptr);
    const HGDIOBJ Previous = SelectObject(DC, Text->Font().Handle());
    SIZE Size;
    GetTextExtentPoint32W(DC, Line.c_str(), static_cast<int>(Line.size()), &Size);
    // The font belongs to the control, so it is taken out of the screen's context before that is
    // released.
    SelectObject(DC, Previous);
    ReleaseDC(nullptr, DC);
    return TSize{Size.cx, Size.cy};
  }

  TForm* Form = nullptr;
  TStaticText* Text = nullptr;
};

TEST_F(StaticTexts, AStaticTextIsThePlatformsStaticWindowSizedToItsText) {
  const std::wstring Line = L"There are some areas can not be displayed on the output pictures.";
  Text->SetCaption(Line);
  EXPECT_TRUE(Text->AutoSize());
  EXPECT_EQ(Text->BorderStyle(), sbsNone);
  const TSize Size = Measured(Line);
  EXPECT_EQ(Text->Width(), Size.cx);
  EXPECT_EQ(Text->Height(), Size.cy);
  EXPECT_EQ(Text->Left(), 232);
  EXPECT_EQ(Text->Top(), 240);

  const HWND Window = Text->Handle();
  wchar_t Class[32] = {};
  GetClassNameW(Window, Class, 32);
  EXPECT_STREQ(Class, L"TStaticText");
  wchar_t Shown[128] = {};
  GetWindowTextW(Window, Shown, 128);
  EXPECT_EQ(Shown, Line);
  EXPECT_EQ(GetWindowLongW(Window, GWL_STYLE) & WS_BORDER, 0);
  EXPECT_EQ(GetWindowLongW(Window, GWL_EXSTYLE) & (WS_EX_STATICEDGE | WS_EX_CLIENTEDGE), 0);
  RECT Placed;
  GetWindowRect(Window, &Placed);
  EXPECT_EQ(Placed.right - Placed.left, Size.cx);

  // A larger font makes it larger; a border adds its frame.
  Text->Font().SetSize(14);
  // Measured again, since the earlier size was for the old font.
  EXPECT_EQ(Text->Width(), Measured(Line).cx);
  EXPECT_GT(Text->Height(), Size.cy);
  const std::int32_t Plain = Text->Width();
  Text->SetBorderStyle(sbsSingle);
  EXPECT_NE(GetWindowLongW(Text->Handle(), GWL_STYLE) & WS_BORDER, 0);
  // A single border is one pixel wide on the left and one on the right.
  EXPECT_EQ(Text->Width(), Plain + 2);
  // Without AutoSize the size stays as set.
  Text->SetAutoSize(false);
  Text->SetBounds(0, 0, 40, 13);
  Text->SetCaption(Line);
  // The line is far wider than 40 pixels, so a control still sizing itself would fail here.
  EXPECT_EQ(Text->Width(), 40);
}

TEST_F(StaticTexts, AStaticTextTakesItsOwnClicks) {
  int Clicks = 0;
  Text->SetCaption(L"Help");
  Text->OnClick = [&](TObject*) { ++Clicks; };
  Form->Show();
  const HWND Window = Text->Handle();
  // The window answers for its area rather than passing the mouse through.
  const TPoint Inside = Text->ClientToScreen(TPoint{2, 2});
  // The hit test takes screen coordinates, while the button messages below take client ones.
  EXPECT_EQ(SendMessageW(Window, WM_NCHITTEST, 0, MAKELPARAM(Inside.X, Inside.Y)), HTCLIENT);
  SendMessageW(Window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
  SendMessageW(Window, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
  EXPECT_EQ(Clicks, 1);
}

}  // namespace

#include <gtest/gtest.h>
#include <windows.h>

#include "buttons.h"
#include "forms.h"
#include "framework/guitesting.h"
#include "timer.h"

namespace {

class BitButtons : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Form = new TForm(Application);
    Form->SetBounds(0, 0, 300, 200);
    Button = new TBitBtn(Form);
    Button->SetParent(Form);
    Button->SetBounds(10, 10, 75, 25);
  }

  // An 8 x 8 glyph per frame: each frame a colour of Colors with a left
  // column in the transparent colour (the strip's bottom-left one).
  static void Glyph(TBitmap& Bitmap, std::initializer_list<TColor> Colors) {
    Bitmap.SetPixelFormat(pf24bit);
    Bitmap.SetSize(8 * static_cast<std::int32_t>(Colors.size()), 8);
    std::int32_t Left = 0;
    for (const TColor Color : Colors) {
      Bitmap.Canvas().Brush().SetColor(Color);
      Bitmap.Canvas().FillRect(TRect{Left, 0, Left + 8, 8});
      Bitmap.Canvas().Brush().SetColor(clFuchsia);
      Bitmap.Canvas().FillRect(TRect{Left, 0, Left + 1, 8});
      Left += 8;
    }
  }

  // The button as it paints itself now.
  void Capture(TBitmap& Picture) {
    Picture.SetPixelFormat(pf24bit);
    Picture.SetSize(Button->Width(), Button->Height());
    SendMessageW(Button->Handle(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(Picture.Canvas().Handle()), PRF_CLIENT);
  }

  TForm* Form = nullptr;
  TBitBtn* Button = nullptr;
};

TEST_F(BitButtons, AClickEndsTheModalFormWithItsResultAndDefaultAndCancelTakeTheirKeys) {
  int Clicks = 0;
  Button->OnClick = [&](TObject* Sender) {
    EXPECT_EQ(Sender, Button);
    ++Clicks;
  };
  // Pressed twice quickly: two clicks, as on a plain push button.
  const HWND Window = Button->Handle();
  for (const UINT Down : {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}) {
    SendMessageW(Window, Down, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(Window, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  }
  EXPECT_EQ(Clicks, 2);

  Button->SetDefault(true);
  // Still drawn by the button: the default style does not replace its own.
  EXPECT_EQ(GetWindowLongW(Window, GWL_STYLE) & BS_TYPEMASK, BS_OWNERDRAW);
  Form->Show();
  EXPECT_EQ(Form->Perform(CM_DIALOGKEY, VK_RETURN), 1);
  EXPECT_EQ(Form->Perform(CM_DIALOGKEY, VK_ESCAPE), 0);
  Button->SetCancel(true);
  EXPECT_EQ(Form->Perform(CM_DIALOGKEY, VK_ESCAPE), 1);
  EXPECT_EQ(Clicks, 4);

  Form->Hide();
  Button->SetModalResult(mrOk);
  auto* Press = new TTimer(Form);
  Press->SetInterval(10);
  Press->SetOnTimer([&](TObject*) {
    Press->SetEnabled(false);
    PostMessageW(Button->Handle(), BM_CLICK, 0, 0);
  });
  EXPECT_EQ(Form->ShowModal(), mrOk);
  EXPECT_EQ(Clicks, 5);
}

TEST_F(BitButtons, TheGlyphAndCaptionAreCentredTogetherAndMoveWhenPressed) {
  Glyph(Button->Glyph(), {clRed});
  Button->SetCaption(L"OK");
  // The focus on another control: the button's first pictures have no focus rectangle.
  auto* Other = new TButton(Form);
  Other->SetParent(Form);
  Other->SetBounds(100, 10, 75, 25);
  Form->Show();
  Other->SetFocus();
  const HDC Screen = GetDC(nullptr);
  const HGDIOBJ Previous = SelectObject(Screen, Button->Font().Handle());
  SIZE Text;
  GetTextExtentPoint32W(Screen, L"OK", 2, &Text);
  SelectObject(Screen, Previous);
  ReleaseDC(nullptr, Screen);
  // The glyph, 4 pixels and the text, the whole centred in 75 pixels.
  const std::int32_t GlyphLeft = (75 - (8 + 4 + Text.cx) + 1) / 2;
  const std::int32_t Middle = 12;

  TBitmap Picture;
  Capture(Picture);
  TCanvas& Shown = Picture.Canvas();
  const TColor Face = ColorToRGB(clBtnFace);
  EXPECT_EQ(Shown.Pixels(GlyphLeft, Middle), Face) << "the transparent column";
  EXPECT_EQ(Shown.Pixels(GlyphLeft + 1, Middle), clRed);
  EXPECT_EQ(Shown.Pixels(GlyphLeft + 7, Middle), clRed);
  EXPECT_EQ(Shown.Pixels(GlyphLeft + 8, Middle), Face);
  EXPECT_EQ(Shown.Pixels(GlyphLeft + 1, Middle - 5), Face);
  int TextPixels = 0, Elsewhere = 0;
  for (std::int32_t Y = 3; Y < 22; ++Y) {
    for (std::int32_t X = 3; X < 72; ++X) {
      if (Shown.Pixels(X, Y) != Face && Shown.Pixels(X, Y) != clRed) {
        ++(X >= GlyphLeft + 12 && X < GlyphLeft + 12 + Text.cx ? TextPixels : Elsewhere);
      }
    }
  }
  EXPECT_GT(TextPixels, 10);
  EXPECT_EQ(Elsewhere, 0);
  // Not the default button: no outer frame in the system's frame colour.
  const TColor FrameColor = ColorToRGB(clWindowFrame);
  EXPECT_NE(Shown.Pixels(0, 12), FrameColor);

  // Pressed, the content moves down and right by a pixel.
  SendMessageW(Button->Handle(), BM_SETSTATE, TRUE, 0);
  Capture(Picture);
  EXPECT_EQ(Picture.Canvas().Pixels(GlyphLeft + 1, Middle), Face);
  EXPECT_EQ(Picture.Canvas().Pixels(GlyphLeft + 8, Middle + 1), clRed);
  SendMessageW(Button->Handle(), BM_SETSTATE, FALSE, 0);

  // The default button has the frame; the focused one a focus rectangle.
  Button->SetDefault(true);
  Capture(Picture);
  EXPECT_EQ(Picture.Canvas().Pixels(0, 12), FrameColor);
  EXPECT_EQ(Picture.Canvas().Pixels(GlyphLeft + 1, Middle), clRed);
  TBitmap Unfocused;
  Capture(Unfocused);
  Button->SetFocus();
  ASSERT_TRUE(Button->Focused());
  Capture(Picture);
  int Changed = 0;
  for (std::int32_t Y = 4; Y < 21; ++Y) Changed += Picture.Canvas().Pixels(4, Y) != Unfocused.Canvas().Pixels(4, Y);
  EXPECT_GT(Changed, 3);
}

TEST_F(BitButtons, ADisabledButtonShowsItsSecondGlyphOrTheFirstEmbossed) {
  Button->SetEnabled(false);
  Form->Show();
  // Without a caption the glyph alone is centred.
  const std::int32_t GlyphLeft = (75 - 8 + 1) / 2;
  TBitmap Picture;
  Glyph(Button->Glyph(), {clRed});
  Capture(Picture);
  EXPECT_EQ(Picture.Canvas().Pixels(GlyphLeft + 4, 12), ColorToRGB(clBtnShadow));
  EXPECT_EQ(Picture.Canvas().Pixels(GlyphLeft, 12), ColorToRGB(clBtnFace)) << "the transparent column";

  Glyph(Button->Glyph(), {clRed, clBlue});
  Button->SetNumGlyphs(2);
  Capture(Picture);
  EXPECT_EQ(Picture.Canvas().Pixels(GlyphLeft + 4, 12), clBlue);
  Button->SetEnabled(true);
  Capture(Picture);
  EXPECT_EQ(Picture.Canvas().Pixels(GlyphLeft + 4, 12), clRed);
}

// Without a caption the glyph stands Margin pixels from the edge its Layout
// names; reading right to left, left and right change places.
TEST_F(BitButtons, LayoutMarginAndReadingOrderPlaceTheGlyph) {
  Glyph(Button->Glyph(), {clRed});
  Form->Show();
  struct TPlacing {
    TButtonLayout Layout;
    std::int32_t Margin;
    TBiDiMode Reading;
    TPoint Glyph;
  };
  for (const TPlacing& Placing :
       {TPlacing{blGlyphLeft, 3, bdLeftToRight, {3, 9}}, TPlacing{blGlyphLeft, 3, bdRightToLeft, {64, 9}},
        TPlacing{blGlyphRight, 3, bdLeftToRight, {64, 9}}, TPlacing{blGlyphRight, 3, bdRightToLeft, {3, 9}},
        TPlacing{blGlyphTop, 2, bdLeftToRight, {34, 2}}, TPlacing{blGlyphBottom, 2, bdRightToLeft, {34, 15}}}) {
    Button->SetLayout(Placing.Layout);
    Button->SetMargin(Placing.Margin);
    Button->SetBiDiMode(Placing.Reading);
    TBitmap Picture;
    Capture(Picture);
    EXPECT_EQ(Picture.Canvas().Pixels(Placing.Glyph.X + 1, Placing.Glyph.Y), clRed)
        << Placing.Glyph.X << "," << Placing.Glyph.Y;
    EXPECT_EQ(Picture.Canvas().Pixels(Placing.Glyph.X + 7, Placing.Glyph.Y + 7), clRed);
    EXPECT_NE(Picture.Canvas().Pixels(Placing.Glyph.X + 8, Placing.Glyph.Y + 8), clRed);
  }
}

}  // namespace

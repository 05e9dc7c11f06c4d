#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cwchar>
#include <functional>
#include <utility>
#include <vector>

#include "autosizelabel.h"
#include "forms.h"
#include "framework/guitesting.h"

namespace {

// Paints the label on a bitmap with its top-left corner at an origin of
// choice, unclipped, so that text reaching past the label shows.
class PaintableLabel : public TAutoSizeLabel {
 public:
  using TAutoSizeLabel::TAutoSizeLabel;

  void PaintOn(TBitmap& Target, TPoint Origin) {
    const HDC DC = Target.Canvas().Handle();
    POINT Previous;
    SetViewportOrgEx(DC, Origin.X, Origin.Y, &Previous);
    Canvas().SetHandle(DC);
    Paint();
    Canvas().SetHandle(nullptr);
    SetViewportOrgEx(DC, Previous.x, Previous.y, nullptr);
  }
};

// A white 24-bit bitmap.
void Blank(TBitmap& Bitmap, std::int32_t Width, std::int32_t Height) {
  Bitmap.SetPixelFormat(pf24bit);
  Bitmap.SetSize(Width, Height);
  Bitmap.Canvas().Brush().SetColor(clWhite);
  Bitmap.Canvas().FillRect(TRect{0, 0, Width, Height});
}

// The box around the pixels darker than mid-grey; empty when there are none.
TRect InkBox(TBitmap& Bitmap) {
  TRect Box{Bitmap.Width(), Bitmap.Height(), 0, 0};
  for (std::int32_t Y = 0; Y < Bitmap.Height(); ++Y) {
    const auto* Row = static_cast<const std::uint8_t*>(Bitmap.ScanLine(Y));
    for (std::int32_t X = 0; X < Bitmap.Width(); ++X) {
      const std::uint8_t* Pixel = Row + 3 * X;
      if (Pixel[0] + Pixel[1] + Pixel[2] >= 3 * 128) continue;
      Box.Left = std::min(Box.Left, X);
      Box.Top = std::min(Box.Top, Y);
      Box.Right = std::max(Box.Right, X + 1);
      Box.Bottom = std::max(Box.Bottom, Y + 1);
    }
  }
  return Box;
}

class FittedLabel : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Label = new PaintableLabel(Application);
    Label->SetTransparent(true);
    Label->Font().SetColor(clBlack);
    Label->SetBounds(0, 0, 200, 50);
    Blank(Bitmap, 320, 320);
  }

  PaintableLabel* Label = nullptr;
  TBitmap Bitmap;
};

TEST_F(FittedLabel, StartsWithItsOwnTextInArial) {
  auto* Fresh = new TAutoSizeLabel(Application);
  EXPECT_EQ(Fresh->Text(), L"Merhaba");
  EXPECT_EQ(Fresh->Caption(), L"");
  EXPECT_FALSE(Fresh->AutoSize());
  EXPECT_EQ(Fresh->Font().Name(), L"Arial");
  EXPECT_EQ(Fresh->Angle(), ta0);
  EXPECT_EQ(Fresh->Width(), 200);
  EXPECT_EQ(Fresh->Height(), 200);
}

TEST_F(FittedLabel, StretchesAnyTextOverTheWholeLabel) {
  for (const wchar_t* Text :
       {L"Hi", L"Merhaba", L"2008:03:05 09:05:07", L"Stamped on the fifth of March 2008, 09:05"}) {
    Label->SetText(Text);
    Blank(Bitmap, 320, 320);
    Label->PaintOn(Bitmap, TPoint{20, 20});
    const TRect Ink = InkBox(Bitmap);
    SCOPED_TRACE(testing::Message() << std::wcslen(Text) << " characters, ink " << Ink.Left << "," << Ink.Top << " - "
                                    << Ink.Right << "," << Ink.Bottom);
    // The cell is 50 pixels tall: capitals take most of it, the leading and the descent the rest.
    EXPECT_GE(Ink.Top, 20);
    EXPECT_LE(Ink.Bottom, 20 + 50);
    EXPECT_GE(Ink.Bottom - Ink.Top, 30);
    // As wide as the label, short of it by the letters' side bearings, which
    // stretch with them, and by whole pixels of character width: at most one
    // a character.
    EXPECT_GE(Ink.Left, 20);
    EXPECT_LE(Ink.Left, 20 + 20);
    EXPECT_LE(Ink.Right - 20, 200);
    EXPECT_GE(Ink.Right - 20, 200 - 20 - static_cast<std::int32_t>(std::wcslen(Text)));
  }
}

// The stretched characters' widths are whole pixels, so the text's width
// only approaches the label's: where it comes out wider, it is narrowed until
// it fits, and no letter is cut at the right edge. Among the cases the
// program's "Time Here" placeholder at its width when the program starts.
TEST_F(FittedLabel, NeverReachesPastItsRightEdge) {
  struct TCase {
    const wchar_t* Face;
    TFontStyles Style;
    const wchar_t* Text;
    std::int32_t Width, Height;
  };
  const TCase Cases[] = {
      {L"@BatangChe", 0, L"Time Here", 187, 49},
      {L"@BatangChe", 0, L"Time Here", 209, 49},
      {L"Arial", 0, L"Time Here", 187, 49},
      {L"Courier New", FontStyleBit(fsItalic), L"February 28, 2015", 150, 14},
      {L"Times New Roman", FontStyleBit(fsBold), L"2008:03:05 09:05:07", 233, 31},
      {L"Arial", 0, L"Wi", 97, 60},
  };
  for (const TCase& Case : Cases) {
    Label->Font().SetName(Case.Face);
    Label->Font().SetStyle(Case.Style);
    Label->SetText(Case.Text);
    Label->SetBounds(0, 0, Case.Width, Case.Height);
    Blank(Bitmap, 320, 320);
    Label->PaintOn(Bitmap, TPoint{20, 20});
    const TRect Ink = InkBox(Bitmap);
    SCOPED_TRACE(testing::Message() << Case.Face << " " << Case.Text << " in " << Case.Width << " x " << Case.Height
                                    << ": ink " << Ink.Left << " - " << Ink.Right);
    EXPECT_LE(Ink.Right, 20 + Case.Width);
    // Still stretched over nearly all of it.
    EXPECT_GE(Ink.Right - 20, Case.Width * 85 / 100);
  }
}

// A label a hundred times as large, far past the screen, shows the same text
// scaled up: each pixel well inside the text's ink at the label's size, and
// each well outside it, keeps its colour at the middle of the pixel's square
// in the large label, seen through a small bitmap placed there.
TEST_F(FittedLabel, ALabelFarPastTheScreenShowsItsTextScaledUp) {
  // Two letters, so that their strokes are wide.
  Label->SetText(L"HT");
  Label->PaintOn(Bitmap, TPoint{0, 0});
  // A pixel whose neighbours two pixels around share its colour: hinting at
  // the small size moves an edge by less.
  const auto Uniform = [this](std::int32_t X, std::int32_t Y) {
    const TColor Colour = Bitmap.Canvas().Pixels(X, Y);
    for (std::int32_t DY = -2; DY <= 2; ++DY) {
      for (std::int32_t DX = -2; DX <= 2; ++DX) {
        if (Bitmap.Canvas().Pixels(X + DX, Y + DY) != Colour) return false;
      }
    }
    return Colour == clBlack || Colour == clWhite;
  };
  std::vector<std::pair<TPoint, TColor>> Samples;
  for (std::int32_t Y = 2; Y < 48; Y += 3) {
    for (std::int32_t X = 2; X < 198; X += 5) {
      if (Uniform(X, Y)) Samples.emplace_back(TPoint{X, Y}, Bitmap.Canvas().Pixels(X, Y));
    }
  }
  ASSERT_GT(std::count_if(Samples.begin(), Samples.end(), [](const auto& S) { return S.second == clBlack; }), 10);
  constexpr std::int32_t Scale = 100;
  Label->SetBounds(0, 0, 200 * Scale, 50 * Scale);
  TBitmap Window;
  for (const auto& [At, Colour] : Samples) {
    Blank(Window, 16, 16);
    Label->PaintOn(Window, TPoint{8 - (At.X * Scale + Scale / 2), 8 - (At.Y * Scale + Scale / 2)});
    EXPECT_EQ(Window.Canvas().Pixels(8, 8), Colour) << At.X << "," << At.Y;
  }
}

TEST_F(FittedLabel, TurnsTheTextAboutItsTopLeftCorner) {
  Label->SetText(L"Merhaba");
  Label->SetAngle(ta90);
  Label->PaintOn(Bitmap, TPoint{100, 260});
  const TRect Ink = InkBox(Bitmap);
  // Upwards from the corner, the cell's 50 pixels to its right.
  EXPECT_GE(Ink.Left, 100);
  EXPECT_LE(Ink.Right, 100 + 50);
  EXPECT_LE(Ink.Bottom, 260);
  EXPECT_NEAR(260 - Ink.Top, 200, 20);
}

TEST_F(FittedLabel, WithoutTextOnlyTheBackgroundIsPainted) {
  Label->SetTransparent(false);
  Label->SetColor(clNavy);
  Label->SetText(L"");
  Label->PaintOn(Bitmap, TPoint{20, 20});
  EXPECT_EQ(Bitmap.Canvas().Pixels(20 + 100, 20 + 25), clNavy);
  EXPECT_EQ(Bitmap.Canvas().Pixels(20 + 200, 20 + 25), clWhite);
  // Characters that take no room are no text either.
  Label->SetText(L"\u200B");
  Label->PaintOn(Bitmap, TPoint{20, 20});
  EXPECT_EQ(Bitmap.Canvas().Pixels(20 + 100, 20 + 25), clNavy);
}

TEST_F(FittedLabel, RepaintsOnlyForANewTextOrAngle) {
  auto* Form = new TForm(Application);
  Form->SetBorderStyle(bsNone);
  Form->SetBounds(0, 0, 300, 100);
  Label->SetParent(Form);
  Form->Show();
  const auto Repaints = [&](const std::function<void()>& Change) {
    UpdateWindow(Form->Handle());
    Change();
    return GetUpdateRect(Form->Handle(), nullptr, FALSE) != FALSE;
  };
  EXPECT_FALSE(Repaints([&] { Label->SetText(L"Merhaba"); }));
  EXPECT_TRUE(Repaints([&] { Label->SetText(L"2008:03:05"); }));
  EXPECT_FALSE(Repaints([&] { Label->SetText(L"2008:03:05"); }));
  EXPECT_FALSE(Repaints([&] { Label->SetAngle(ta0); }));
  EXPECT_TRUE(Repaints([&] { Label->SetAngle(ta270); }));
  // Painting leaves nothing to paint again.
  EXPECT_FALSE(Repaints([] {}));
}

}  // namespace

/*
 * Exercises the label's sizing, layout, disabled look and notifications by painting it off screen
 * and reading pixels back. The fixture puts one label with a fixed font on a form. A test changes
 * the label, paints it on a freshly whitened bitmap and looks for the first or last row holding an
 * exact colour. Sizes and rows are mostly compared with ones measured earlier in the same test, so
 * they do not depend on the font's exact metrics.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>

#include "forms.h"
#include "framework/guitesting.h"
#include "xplabel.h"

namespace {

class PaintableXPLabel : public TXPLabel {
 public:
  using TXPLabel::TXPLabel;

  // Paints the label alone on Target, at its top-left corner.
  void PaintOn(TBitmap& Target) {
    // The label's canvas borrows the bitmap's device context for this one Paint and lets go of it
    // afterwards, since the context belongs to Target.
    Canvas().SetHandle(Target.Canvas().Handle());
    Paint();
    Canvas().SetHandle(nullptr);
  }
};

class XPLabel : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Form = new TForm(Application);
    Form->SetBounds(0, 0, 400, 200);
    Label = NewLabel();
  }

  PaintableXPLabel* NewLabel() {
    auto* Made = new PaintableXPLabel(Form);
    Made->SetParent(Form);
    Made->Font().SetName(L"Arial");
    Made->Font().SetHeight(-24);
    return Made;
  }

  // The label painted alone on a white bitmap of its size.
  void Paint(TBitmap& Bitmap) {
    // The size is taken from the label on each call, and the white fill removes the previous
    // picture, which would otherwise show through a transparent label.
    Bitmap.SetPixelFormat(pf24bit);
    Bitmap.SetSize(Label->Width(), Label->Height());
    Bitmap.Canvas().Brush().SetColor(clWhite);
    Bitmap.Canvas().FillRect(TRect{0, 0, Label->Width(), Label->Height()});
    Label->PaintOn(Bitmap);
  }

  // The first and the last row holding a pixel of Color, -1 when none does.
  static std::int32_t FirstRowOf(TBitmap& Bitmap, TColor Color) {
    // Only exact matches count, so blended pixels at the edges of smoothed letters are passed
    // over.
    for (std::int32_t Y = 0; Y < Bitmap.Height(); ++Y) {
      if (RowHolds(Bitmap, Y, Color)) return Y;
    }
    return -1;
  }
  static std::int32_t LastRowOf(TBitmap& Bitmap, TColor Color) {
    for (std::int32_t Y = Bitmap.Height() - 1; Y >= 0; --Y) {
      if (RowHolds(Bitmap, Y, Color)) return Y;
    }
    return -1;
  }
  static bool RowHolds(TBitmap& Bitmap, std::int32_t Y, TColor Color) {
    for (std::int32_t X = 0; X < Bitmap.Width(); ++X) {
      if (Bitmap.Canvas().Pixels(X, Y) == Color) return true;
    }
    return false;
  }

  TForm* Form = nullptr;
  PaintableXPLabel* Label = nullptr;
};

TEST_F(XPLabel, TakesTheSizeOfItsText) {
  Label->SetCaption(L"Stamp");
  const std::int32_t Short = Label->Width();
  const std::int32_t Line = Label->Height();
  EXPECT_GT(Short, 0);
  EXPECT_GT(Line, 20);
  // The unchanged height shows that the tab widens the line and does not start another.
  Label->SetCaption(L"Stamp\tthe photos");
  EXPECT_GT(Label->Width(), Short * 2);
  EXPECT_EQ(Label->Height(), Line);

  // Right-aligned, it grows and shrinks to the left.
  Label->SetAlignment(taRightJustify);
  // The right edge is put at 300 for the longer text, so the shorter one must move Left to keep it
  // there.
  Label->SetLeft(300 - Label->Width());
  Label->SetCaption(L"Stamp");
  EXPECT_EQ(Label->Left() + Label->Width(), 300);
  EXPECT_EQ(Label->Width(), Short);

  // Wrapped, it keeps at most its width and takes the lines' height.
  Label->SetAlignment(taLeftJustify);
  Label->SetWordWrap(true);
  // The width is set before the caption because it is the limit the new text wraps at.
  Label->SetWidth(80);
  Label->SetCaption(L"one two three four five");
  EXPECT_LE(Label->Width(), 80);
  EXPECT_GE(Label->Height(), 3 * Line);

  // Automatic sizing goes off first, or the long caption would replace the 50 x 10 bounds.
  Label->SetAutoSize(false);
  Label->SetBounds(0, 0, 50, 10);
  Label->SetCaption(L"a text far wider than fifty pixels");
  EXPECT_EQ(Label->Width(), 50);
  EXPECT_EQ(Label->Height(), 10);
}

TEST_F(XPLabel, LaysTheTextOutFromTopToBottom) {
  Label->SetCaption(L"H");
  const std::int32_t Line = Label->Height();
  Label->SetAutoSize(false);
  // The 41 spare rows are odd on purpose: centring moves the letter by 41 / 2 = 20 and bottom
  // layout by all 41.
  Label->SetBounds(0, 0, 60, Line + 41);
  Label->Font().SetColor(clBlack);
  TBitmap Bitmap;
  Paint(Bitmap);
  const std::int32_t Top = FirstRowOf(Bitmap, clBlack);
  ASSERT_GE(Top, 0);
  Label->SetLayout(tlCenter);
  Paint(Bitmap);
  EXPECT_EQ(FirstRowOf(Bitmap, clBlack), Top + 20) << "half of 41, rounded toward zero";
  Label->SetLayout(tlBottom);
  Paint(Bitmap);
  EXPECT_EQ(FirstRowOf(Bitmap, clBlack), Top + 41);
}

TEST_F(XPLabel, ADisabledLabelIsEmbossed) {
  Label->SetCaption(L"H");
  Label->Font().SetColor(clRed);
  Label->SetTransparent(false);
  Label->SetColor(clNavy);
  TBitmap Bitmap;
  Paint(Bitmap);
  EXPECT_EQ(Bitmap.Canvas().Pixels(0, 0), clNavy);
  EXPECT_GE(FirstRowOf(Bitmap, clRed), 0);
  Label->SetEnabled(false);
  Paint(Bitmap);
  // The emboss colours depend on the user's system settings, so they are read at run time.
  const auto Highlight = static_cast<TColor>(GetSysColor(COLOR_BTNHIGHLIGHT));
  const auto Shadow = static_cast<TColor>(GetSysColor(COLOR_BTNSHADOW));
  EXPECT_EQ(FirstRowOf(Bitmap, clRed), -1);
  // The highlight lies one pixel lower: its row under the letter's foot shows.
  ASSERT_GE(LastRowOf(Bitmap, Shadow), 0);
  EXPECT_EQ(LastRowOf(Bitmap, Highlight), LastRowOf(Bitmap, Shadow) + 1);

  Label->SetTransparent(true);
  Paint(Bitmap);
  EXPECT_EQ(Bitmap.Canvas().Pixels(0, 0), clWhite);
}

TEST_F(XPLabel, ReportsEverySettingSizingAndPainting) {
  int Reports = 0;
  Label->OnDoPaint = [&](TObject* Sender) {
    EXPECT_EQ(Sender, Label);
    ++Reports;
  };
  Label->SetLayout(tlTop);
  EXPECT_EQ(Reports, 1) << "a setter reports even an unchanged value";
  Label->SetCaption(L"Stamp");
  EXPECT_EQ(Reports, 2) << "the new text sizes the label";
  TBitmap Bitmap;
  Paint(Bitmap);
  EXPECT_EQ(Reports, 3);
}

TEST_F(XPLabel, ForgetsAFocusControlThatIsFreed) {
  auto* Edit = new TEdit(Form);
  Label->SetFocusControl(Edit);
  EXPECT_EQ(Label->FocusControl(), Edit);
  // The label does not own the edit, so it has to drop its pointer when the edit goes, or it would
  // be left dangling.
  delete Edit;
  EXPECT_EQ(Label->FocusControl(), nullptr);
}

}  // namespace

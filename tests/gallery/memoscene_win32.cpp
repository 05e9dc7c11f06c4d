// The rich text control editing a formatted memo: paragraphs in three
// fonts and two colours, one of each alignment, a word on a coloured
// background and one word selected, with the caret at the end.
#include <string_view>

#include "ietextc.h"
#include "scenes.h"

namespace {

struct TRun {
  std::string_view Text;
  const char* Font;
  std::int32_t Height;
  TFontStyles Style;
  TColor Color;
  TIETextAlignment Alignment;
  // NoBackground: the box shows through.
  TColor Background;
};

constexpr TFontStyles Bold = FontStyleBit(fsBold);
constexpr TFontStyles Italic = FontStyleBit(fsItalic);
constexpr TColor NoBackground = -1;

constexpr TRun Runs[] = {
    {"Left: the quick brown fox jumps over the lazy dog, set in Arial.\n", "Arial", -20, 0, clBlack, ietaLeft,
     NoBackground},
    {"Right: Times New Roman in red\n", "Times New Roman", -24, Italic, clRed, ietaRight, NoBackground},
    {"Centre: Courier New, bold\n", "Courier New", -18, Bold, clBlack, ietaCenter, NoBackground},
    {"Justified: every line of this paragraph but its last stretches from margin to margin, so that its words "
     "spread out; a ",
     "Times New Roman", -20, 0, clBlack, ietaJustify, NoBackground},
    {"highlighted", "Times New Roman", -20, Bold, clRed, ietaJustify, clYellow},
    {" word runs on, and the last line stays on the left.", "Times New Roman", -20, 0, clBlack, ietaJustify,
     NoBackground},
};

}  // namespace

TCustomForm* BuildMemoScene(TComponent* Owner) {
  auto* Form = new TForm(Owner);
  Form->SetCaption(L"Formatted memo");
  Form->SetClientWidth(520);
  Form->SetClientHeight(380);
  auto* Memo = new TIETextControl(Form);
  Memo->SetParent(Form);
  Memo->SetBounds(10, 10, 500, 360);
  Memo->SetMargins(TIETextMargins{3, 3, 3, 3});
  Memo->BorderPen().SetColor(clGray);
  Memo->BeginEdit();
  TIETextDocument& Document = Memo->Document();
  for (const TRun& Run : Runs) {
    TIETextFormat& Format = Document.TypingFormat();
    Format.FontName = Run.Font;
    Format.FontHeight = Run.Height;
    Format.FontStyle = Run.Style;
    Format.FontColor = Run.Color;
    Format.BrushStyle = Run.Background == NoBackground ? bsClear : bsSolid;
    Format.BackColor = Run.Background == NoBackground ? clWhite : Run.Background;
    Format.Alignment = Run.Alignment;
    for (const char C : Run.Text) Document.InsertChar(C);
  }
  // "quick" in the first paragraph.
  Document.SetSelection(10, 15);
  Form->OnShow = [Memo](TObject*) { Memo->SetFocus(); };
  return Form;
}

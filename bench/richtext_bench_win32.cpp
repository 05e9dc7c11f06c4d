// The rich text control's layout and drawing of 10,000 characters in mixed
// formats (four fonts, sizes from 14 to 28 pixels, bold and italic, two
// colours, a background, four alignments) in a box 800 pixels wide: from
// nothing measured, as after an edit that changes formats, and with every
// glyph measured, as when a typed character repaints; and at zoom 2, as the
// vector view draws a memo. The floor is the platform laying out and drawing
// the same characters in one font, word-wrapped in the same width.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "benchlibrary.h"
#include "benchtiming.h"
#include "graphics.h"
#include "iecanvas.h"
#include "ietextc.h"
#include "ieviewsinstall.h"

namespace {

constexpr std::int32_t BoxWidth = 800, BoxHeight = 8000, Characters = 10000;

// Words of 2 to 9 letters parted by blanks, a paragraph every 400 characters.
std::string BenchText() {
  std::string Text;
  std::uint32_t Seed = 7;
  while (Text.size() < Characters) {
    Seed = Seed * 1103515245u + 12345u;
    const std::uint32_t Length = 2 + (Seed >> 16) % 8;
    for (std::uint32_t Letter = 0; Letter < Length; ++Letter)
      Text += static_cast<char>('a' + (Seed >> (Letter + 3)) % 26);
    Text += Text.size() % 400 < 10 ? '\n' : ' ';
  }
  Text.resize(Characters);
  return Text;
}

// A format per run of 37 characters, cycling through fonts, sizes, styles,
// colours and alignments.
void FormatText(TIETextControl& Control) {
  const char* const Fonts[] = {"Arial", "Times New Roman", "Courier New", "Tahoma"};
  const std::int32_t Heights[] = {-14, -18, -22, -28};
  std::vector<TIETextFormat>& Formats = Control.Formats();
  for (std::int32_t Index = 0; Index < 64; ++Index) {
    TIETextFormat Format;
    Format.FontName = Fonts[Index % 4];
    Format.FontHeight = Heights[(Index / 4) % 4];
    Format.FontStyle = static_cast<std::uint8_t>((Index / 16) % 4);
    Format.FontColor = Index % 2 == 0 ? clBlack : clRed;
    Format.BackColor = clYellow;
    Format.BrushStyle = Index % 7 == 0 ? bsSolid : bsClear;
    Format.Alignment = static_cast<std::uint8_t>((Index / 3) % 4);
    Formats.push_back(Format);
  }
  std::vector<std::int32_t>& Indexes = Control.CharFormats();
  for (std::int32_t Index = 0; Index < Characters; ++Index) Indexes.push_back((Index / 37) % 64);
}

void Measure(int Runs) {
  TBitmap Picture;
  Picture.SetPixelFormat(pf24bit);
  // Room for the text drawn at zoom 2.
  Picture.SetSize(2 * BoxWidth, 2 * BoxHeight);
  const std::string Text = BenchText();
  ReportGroup("richtext",
              "10,000 characters in mixed formats laid out and drawn 800 pixels wide; floor: the "
              "platform's word-wrapped drawing of them in one font");
  std::wstring Wide(Text.begin(), Text.end());
  HDC DC = Picture.Canvas().Handle();
  HFONT Font = CreateFontW(-18, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Arial");
  const HGDIOBJ Previous = SelectObject(DC, Font);
  ReportTime("richtext", "floor", TimeRuns(Runs, [&] {
               RECT Box{0, 0, BoxWidth, BoxHeight};
               DrawTextW(DC, Wide.c_str(), static_cast<int>(Wide.size()), &Box, DT_WORDBREAK | DT_NOPREFIX);
               GdiFlush();
             }));
  SelectObject(DC, Previous);
  DeleteObject(Font);

  TIETextControl Control(nullptr);
  Control.TextBuffer() = Text;
  FormatText(Control);
  Control.BeginEdit();
  TIECanvas Canvas(Picture.Canvas(), false);
  const auto Draw = [&] {
    Control.LayoutAndDraw(Canvas, 0, 0, BoxWidth, BoxHeight);
    GdiFlush();
  };
  // Every character must be drawn, or the times would flatter.
  Control.SetCollectPlainText(true);
  Draw();
  std::string Drawn = Control.PlainText();
  std::erase(Drawn, '\n');
  std::string Expected = Text;
  std::erase(Expected, '\n');
  if (Drawn != Expected) {
    std::fprintf(stderr, "richtext_bench: the box does not hold the text\n");
    std::exit(1);
  }
  Control.SetCollectPlainText(false);
  ReportTime("richtext", "lay out and draw, nothing measured", TimeRuns(Runs, [&] {
               Control.Document().InvalidateMetrics(0, Characters + 1);
               Draw();
             }));
  ReportTime("richtext", "lay out and draw, glyphs measured", TimeRuns(Runs, Draw));
  Control.SetZoom(2);
  ReportTime("richtext", "zoom 2, glyphs measured", TimeRuns(Runs, Draw));
}

}  // namespace

int main(int ArgCount, char** Arguments) {
  const int Runs = RunsArgument(ArgCount, Arguments, "RUNS");
  return RunWithImagingLibrary([Runs] { Measure(Runs); }, InstallImagingViews);
}

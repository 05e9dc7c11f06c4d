// Draws formatted text on a canvas for the layout: every character in the
// font and colours of its format, or of the control's own font and text
// brush while the control shows a single format. Characters are 8-bit in
// the system's code page.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls.h"
#include "iecanvas.h"
#include "ietextlayout.h"

// The control's tools that the drawing takes its defaults from.
struct TIETextPaintTools {
  TFont& DefaultFont;
  TBrush& TextBrush;
  TBrush& BoxBrush;
  TPen& BorderPen;
  bool SuppressColors;
  bool SingleFormat;
};

class TIETextCanvasSurface : public TIETextSurface {
 public:
  // Resizable: the control that takes an automatic height, nullptr when none.
  TIETextCanvasSurface(TIECanvas& Canvas, const TIETextDocument& Document, const TIETextPaintTools& Tools,
                       TControl* Resizable);
  // Gives the canvas back its text alignment.
  ~TIETextCanvasSurface() override;
  TIETextCanvasSurface(const TIETextCanvasSurface&) = delete;
  TIETextCanvasSurface& operator=(const TIETextCanvasSurface&) = delete;

  void DrawBox(const TRect& Box) override;
  void ApplyCharFormat(std::int32_t Index) override;
  TIEGlyphMetrics MeasureChar(char C) override;
  void ZoomFont(long double Zoom) override;
  std::int32_t SpaceWidth() override;
  std::int32_t FontHeight() override;
  void DrawChar(std::int32_t X, std::int32_t Baseline, char C, bool Inverted) override;
  bool CanResize() const override;
  void Resize(std::int32_t Height) override;

 private:
  // The format put on last: an index of the format list, or one of these.
  static constexpr std::int32_t NoFormat = -3;
  static constexpr std::int32_t SingleFormatKey = -2;
  static constexpr std::int32_t TypingFormatKey = -1;

  void SetBrush(TColor Color, TBrushStyle Style);
  const TEXTMETRICW& FontMetrics();
  // The width of C in the format put on last.
  std::int32_t CharWidth(char C);

  TIECanvas& FCanvas;
  const TIETextDocument& FDocument;
  TIETextPaintTools FTools;
  TControl* FResizable;
  UINT FPreviousAlignment;
  std::int32_t FApplied = NoFormat;
  // The font put on last is zoomed.
  bool FZoomed = false;
  // The 8-bit font name last converted, and what it became.
  std::string FFontName;
  TEXTMETRICW FMetrics{};
  bool FMetricsValid = false;
  // The blank's width in the font as it is now; -1 until asked for.
  std::int32_t FSpaceWidth = -1;
  // Glyph widths measured so far, by format (the key + 2) and character;
  // -1 while not measured. A text has few formats and many characters.
  using TWidths = std::array<std::int32_t, 256>;
  std::vector<std::unique_ptr<TWidths>> FWidths;
};

// An 8-bit character or text of the system's code page as UTF-16, and back
// (a character the code page lacks becomes '?').
wchar_t WideFromAnsiChar(char C);
std::wstring WideFromAnsi(const std::string& Text);
char AnsiFromWideChar(wchar_t C);

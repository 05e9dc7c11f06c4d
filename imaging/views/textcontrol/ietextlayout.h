// Lays formatted text out in lines inside a box and draws it: word wrap,
// four paragraph alignments, margins, a zoom factor and an optional
// automatic height. While drawing it records every character's place and the
// caret's, which the caret movements read. It draws through a surface, so
// that the layout itself knows nothing of fonts or device contexts.
#pragma once

#include <cstdint>
#include <string>

#include "ietextdocument.h"
#include "types.h"

// Percentages of the box's width (left, right) and height (top, bottom).
struct TIETextMargins {
  double Left = 0;
  double Top = 0;
  double Right = 0;
  double Bottom = 0;
};

struct TIETextLayoutSettings {
  // The alignment of every paragraph while SingleFormat is on.
  std::uint8_t DefaultAlignment = ietaLeft;
  // Drawing size = text size x Zoom.
  double Zoom = 1.0;
  TIETextMargins Margins;
  bool SingleFormat = false;
  bool AutoHeight = false;
  // Pixels between lines.
  std::int32_t LineSpacing = 0;
  // When above 0, every line is this high, whatever its fonts.
  std::int32_t LineHeight = 0;
  // Collects the drawn characters, with a line feed at each line's end.
  bool CollectPlainText = false;
};

// What the layout draws on.
class TIETextSurface {
 public:
  virtual ~TIETextSurface() = default;
  // The box, filled and outlined.
  virtual void DrawBox(const TRect& Box) = 0;
  // Puts the format of character Index on the surface: the typing format's
  // at the end of the text.
  virtual void ApplyCharFormat(std::int32_t Index) = 0;
  // With the format put on last: the glyph of C (width, and the font's
  // height, internal leading and descent).
  virtual TIEGlyphMetrics MeasureChar(char C) = 0;
  // Multiplies the height of the font put on last by Zoom.
  virtual void ZoomFont(long double Zoom) = 0;
  virtual std::int32_t SpaceWidth() = 0;
  virtual std::int32_t FontHeight() = 0;
  // C with its left edge at X and its baseline at Baseline; Inverted: with
  // the font's and the background's colours inverted, on a solid background.
  virtual void DrawChar(std::int32_t X, std::int32_t Baseline, char C, bool Inverted) = 0;
  // Whether the surface's control can take another height (it is visible
  // and has a parent), and giving it that height.
  virtual bool CanResize() const = 0;
  virtual void Resize(std::int32_t Height) = 0;
};

// Lays Document out in the box at (X, Y) (drawing coordinates) of Width x
// Height (text coordinates) and draws it; nothing unless both exceed 1 and
// the zoom is a positive number, nor for a document that was not begun.
// Collects PlainText when asked to.
void LayoutAndDrawText(TIETextDocument& Document, TIETextSurface& Surface, const TIETextLayoutSettings& Settings,
                       std::int32_t X, std::int32_t Y, std::int32_t Width, std::int32_t Height, std::string& PlainText);

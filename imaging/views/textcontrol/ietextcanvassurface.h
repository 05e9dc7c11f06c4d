// Draws formatted text on a canvas for the layout: every character in the
// font and colours of its format, or of the control's own font and text
// brush while the control shows a single format. Characters are 8-bit in
// the system's code page. Fonts come from the control's cache, and
// characters go straight to the device context: a text changes format
// every few characters.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls.h"
#include "iecanvas.h"
#include "ietextfontcache.h"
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
                       TIETextFontCache& Fonts, TControl* Resizable);
  // Gives the device context back its font, colours and text alignment.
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
  using TFormatFont = TIETextFontCache::TEntry;
  // Of one format: its font, and the same at the drawing's zoom.
  struct TFormatFonts {
    TFormatFont* Plain = nullptr;
    TFormatFont* Zoomed = nullptr;
  };

  // The font put on last, selected into the context.
  TFormatFont& Current();
  const TEXTMETRICW& Metrics();

  TIECanvas& FCanvas;
  HDC FDC;
  const TIETextDocument& FDocument;
  TIETextPaintTools FTools;
  TIETextFontCache& FFontCache;
  TControl* FResizable;
  // What the context had before.
  UINT FPreviousAlignment;
  HGDIOBJ FPreviousFont;
  COLORREF FPreviousTextColor;
  COLORREF FPreviousBkColor;
  int FPreviousBkMode;
  // The format put on last: a slot of FFonts (format index + 2), or none.
  static constexpr std::int32_t NoFormat = -1;
  std::int32_t FApplied = NoFormat;
  bool FZoomed = false;
  std::vector<TFormatFonts> FFonts;
  // What is set in the context now, so that only changes reach it.
  HFONT FSelectedFont = nullptr;
  COLORREF FTextColor = CLR_INVALID;
  COLORREF FBkColor = CLR_INVALID;
  int FBkMode = 0;
  TColor FFontColor = clBlack;
  TColor FBackColor = clWhite;
  TBrushStyle FBackStyle = bsClear;
};

// An 8-bit character or text of the system's code page as UTF-16, and back
// (a character the code page lacks becomes '?').
wchar_t WideFromAnsiChar(char C);
std::wstring WideFromAnsi(const std::string& Text);
char AnsiFromWideChar(wchar_t C);
std::string AnsiFromWide(const std::wstring& Text);

#include <array>
#include <cstdlib>

#include "iesaturatingmath.h"
#include "ietextcanvassurface.h"

namespace {

TBrushStyle ValidBrushStyle(std::uint8_t Style) {
  return Style <= bsDiagCross ? static_cast<TBrushStyle>(Style) : bsSolid;
}

TColor Inverted(TColor Color) { return ~ColorToRGB(Color) & 0xFFFFFF; }

}  // namespace

wchar_t WideFromAnsiChar(char C) {
  static const std::array<wchar_t, 256> Table = [] {
    std::array<wchar_t, 256> Result{};
    for (int Code = 0; Code < 256; ++Code) {
      const char Byte = static_cast<char>(Code);
      if (MultiByteToWideChar(CP_ACP, 0, &Byte, 1, &Result[static_cast<std::size_t>(Code)], 1) != 1) {
        Result[static_cast<std::size_t>(Code)] = L'?';
      }
    }
    return Result;
  }();
  return Table[static_cast<unsigned char>(C)];
}

std::wstring WideFromAnsi(const std::string& Text) {
  std::wstring Result;
  Result.reserve(Text.size());
  for (const char C : Text) Result += WideFromAnsiChar(C);
  return Result;
}

char AnsiFromWideChar(wchar_t C) {
  char Byte[2] = {};
  BOOL Lost = FALSE;
  const int Length = WideCharToMultiByte(CP_ACP, 0, &C, 1, Byte, 2, nullptr, &Lost);
  return Length == 1 && !Lost ? Byte[0] : '?';
}

TIETextCanvasSurface::TIETextCanvasSurface(TIECanvas& Canvas, const TIETextDocument& Document,
                                           const TIETextPaintTools& Tools, TControl* Resizable)
    : FCanvas(Canvas),
      FDocument(Document),
      FTools(Tools),
      FResizable(Resizable),
      FPreviousAlignment(SetTextAlign(Canvas.GetHandle(), TA_BASELINE)) {}

TIETextCanvasSurface::~TIETextCanvasSurface() { SetTextAlign(FCanvas.GetHandle(), FPreviousAlignment); }

void TIETextCanvasSurface::SetBrush(TColor Color, TBrushStyle Style) {
  TIEBrush& Brush = FCanvas.Brush();
  if (Brush.Color() != Color) Brush.SetColor(Color);
  if (Brush.Style() != Style) Brush.SetStyle(Style);
}

void TIETextCanvasSurface::DrawBox(const TRect& Box) {
  TIEPen& Pen = FCanvas.Pen();
  Pen.SetWidth(1);
  TColor PenColor = FTools.DefaultFont.Color();
  FCanvas.GetFont().SetColor(PenColor);
  if (!FTools.SuppressColors) PenColor = FTools.BorderPen.Color();
  Pen.SetColor(PenColor);
  Pen.SetStyle(FTools.BorderPen.Style());
  Pen.SetMode(pmCopy);
  SetBrush(FTools.BoxBrush.Color(), FTools.BoxBrush.Style());
  FCanvas.Rectangle(Box.Left, Box.Top, Box.Right, Box.Bottom);
  Pen.SetStyle(psSolid);
  FApplied = NoFormat;
}

void TIETextCanvasSurface::ApplyCharFormat(std::int32_t Index) {
  std::int32_t Key = SingleFormatKey;
  if (!FTools.SingleFormat) {
    Key = Index < FDocument.Count() ? FDocument.FormatIndex(Index) : TypingFormatKey;
  }
  if (Key == FApplied) return;
  FApplied = Key;
  FZoomed = false;
  FMetricsValid = false;
  FSpaceWidth = -1;
  TFont& Font = FCanvas.GetFont();
  if (Key == SingleFormatKey) {
    Font.SetName(FTools.DefaultFont.Name());
    Font.SetHeight(FTools.DefaultFont.Height());
    Font.SetStyle(FTools.DefaultFont.Style());
    if (!FTools.SuppressColors) Font.SetColor(FTools.DefaultFont.Color());
    SetBrush(FTools.SuppressColors ? FCanvas.Brush().Color() : FTools.TextBrush.Color(), FTools.TextBrush.Style());
    return;
  }
  const TIETextFormat& Format =
      Key == TypingFormatKey ? FDocument.TypingFormat() : FDocument.FormatList()[static_cast<std::size_t>(Key)];
  if (Format.FontName != FFontName) {
    FFontName = Format.FontName;
    Font.SetName(WideFromAnsi(FFontName));
  }
  Font.SetHeight(Format.FontHeight);
  Font.SetStyle(static_cast<TFontStyles>(Format.FontStyle & 0x0F));
  if (!FTools.SuppressColors) Font.SetColor(Format.FontColor);
  SetBrush(FTools.SuppressColors ? FCanvas.Brush().Color() : Format.BackColor, ValidBrushStyle(Format.BrushStyle));
}

const TEXTMETRICW& TIETextCanvasSurface::FontMetrics() {
  if (!FMetricsValid) {
    // Measuring selects the font into the context first.
    FCanvas.TextWidth(L" ");
    GetTextMetricsW(FCanvas.GetHandle(), &FMetrics);
    FMetricsValid = true;
  }
  return FMetrics;
}

std::int32_t TIETextCanvasSurface::CharWidth(char C) {
  if (FApplied == NoFormat) return FCanvas.TextWidth(std::wstring(1, WideFromAnsiChar(C)));
  const auto Slot = static_cast<std::size_t>(FApplied - SingleFormatKey);
  if (FWidths.size() <= Slot) FWidths.resize(Slot + 1);
  if (!FWidths[Slot]) {
    FWidths[Slot] = std::make_unique<TWidths>();
    FWidths[Slot]->fill(-1);
  }
  std::int32_t& Width = (*FWidths[Slot])[static_cast<unsigned char>(C)];
  if (Width < 0) Width = FCanvas.TextWidth(std::wstring(1, WideFromAnsiChar(C)));
  return Width;
}

TIEGlyphMetrics TIETextCanvasSurface::MeasureChar(char C) {
  const std::int32_t Width = CharWidth(C);
  const TEXTMETRICW& Metrics = FontMetrics();
  return TIEGlyphMetrics{Width, Metrics.tmHeight, std::abs(Metrics.tmInternalLeading), std::abs(Metrics.tmDescent)};
}

void TIETextCanvasSurface::ZoomFont(long double Zoom) {
  if (FZoomed) return;
  TFont& Font = FCanvas.GetFont();
  Font.SetHeight(TruncToInt32(Font.Height() * Zoom));
  FZoomed = true;
  FMetricsValid = false;
  FSpaceWidth = -1;
}

std::int32_t TIETextCanvasSurface::SpaceWidth() {
  if (FSpaceWidth < 0) FSpaceWidth = FCanvas.TextWidth(L" ");
  return FSpaceWidth;
}

std::int32_t TIETextCanvasSurface::FontHeight() { return FontMetrics().tmHeight; }

void TIETextCanvasSurface::DrawChar(std::int32_t X, std::int32_t Baseline, char C, bool Inverted) {
  const std::wstring Glyph(1, WideFromAnsiChar(C));
  if (!Inverted) {
    FCanvas.TextOut(X, Baseline, Glyph);
    return;
  }
  TFont& Font = FCanvas.GetFont();
  const TColor FontColor = Font.Color();
  const TColor BrushColor = FCanvas.Brush().Color();
  const TBrushStyle BrushStyle = FCanvas.Brush().Style();
  Font.SetColor(::Inverted(FontColor));
  SetBrush(::Inverted(BrushColor), bsSolid);
  FCanvas.TextOut(X, Baseline, Glyph);
  Font.SetColor(FontColor);
  SetBrush(BrushColor, BrushStyle);
}

bool TIETextCanvasSurface::CanResize() const {
  return FResizable != nullptr && FResizable->Visible() && FResizable->Parent() != nullptr;
}

void TIETextCanvasSurface::Resize(std::int32_t Height) { FResizable->SetHeight(Height); }

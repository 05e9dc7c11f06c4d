/*
 * Measures and draws single characters on a device context for the text layout, and converts
 * between the code page and UTF-16. The layout first applies a character's format, may then switch
 * to the zoomed font, and only then measures or draws. Applying a format merely records the font
 * and colours; the context is touched when a character needs them, and only where the value
 * differs from the last one set. Fonts and measurements live in the control's cache and outlast a
 * surface, while the context's earlier state returns when the surface ends.
 */
#include <array>
#include <cstdlib>

#include "iesaturatingmath.h"
#include "ietextcanvassurface.h"

namespace {

// The style is a plain byte in a format record, which may hold any value. One beyond the last
// known style is drawn as solid.
TBrushStyle ValidBrushStyle(std::uint8_t Style) {
  return Style <= bsDiagCross ? static_cast<TBrushStyle>(Style) : bsSolid;
}

}  // namespace

wchar_t WideFromAnsiChar(char C) {
  // The table is filled on the first call, so later conversions are a lookup. A byte that is no
  // character by itself, such as the lead byte of a double-byte code page, becomes a question
  // mark.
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
  // Where char is signed, the byte 0xE9 would index at -23; the cast makes it 233.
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
  // Room for two bytes lets a double-byte character convert with length 2, which the test below
  // rejects. Lost reports that the system put in its default character.
  const int Length = WideCharToMultiByte(CP_ACP, 0, &C, 1, Byte, 2, nullptr, &Lost);
  return Length == 1 && !Lost ? Byte[0] : '?';
}

std::string AnsiFromWide(const std::wstring& Text) {
  std::string Result;
  Result.reserve(Text.size());
  for (const wchar_t C : Text) Result += AnsiFromWideChar(C);
  return Result;
}

// Members are initialised in the order of their declaration, so FDC is valid before the context's
// state is read through it. Baseline alignment makes the Y given to DrawChar the baseline, so
// fonts of different heights line up.
TIETextCanvasSurface::TIETextCanvasSurface(TIECanvas& Canvas, const TIETextDocument& Document,
                                           const TIETextPaintTools& Tools, TIETextFontCache& Fonts, TControl* Resizable)
    : FCanvas(Canvas),
      FDC(Canvas.GetHandle()),
      FDocument(Document),
      FTools(Tools),
      FFontCache(Fonts),
      FResizable(Resizable),
      FPreviousAlignment(SetTextAlign(FDC, TA_BASELINE)),
      FPreviousFont(GetCurrentObject(FDC, OBJ_FONT)),
      FPreviousTextColor(GetTextColor(FDC)),
      FPreviousBkColor(GetBkColor(FDC)),
      FPreviousBkMode(GetBkMode(FDC)) {}

TIETextCanvasSurface::~TIETextCanvasSurface() {
  // A font cannot be deleted while it is selected into a context, so no cached font may stay
  // there.
  SelectObject(FDC, FPreviousFont);
  SetTextColor(FDC, FPreviousTextColor);
  SetBkColor(FDC, FPreviousBkColor);
  SetBkMode(FDC, FPreviousBkMode);
  SetTextAlign(FDC, FPreviousAlignment);
}

void TIETextCanvasSurface::DrawBox(const TRect& Box) {
  TIEPen& Pen = FCanvas.Pen();
  Pen.SetWidth(1);
  // With colours suppressed, ApplyCharFormat leaves the font and background colours alone, so the
  // text keeps those that the box sets here and below.
  FFontColor = FTools.DefaultFont.Color();
  Pen.SetColor(FTools.SuppressColors ? FFontColor : FTools.BorderPen.Color());
  Pen.SetStyle(FTools.BorderPen.Style());
  Pen.SetMode(pmCopy);
  TIEBrush& Brush = FCanvas.Brush();
  Brush.SetColor(FTools.BoxBrush.Color());
  Brush.SetStyle(FTools.BoxBrush.Style());
  FCanvas.Rectangle(Box.Left, Box.Top, Box.Right, Box.Bottom);
  Pen.SetStyle(psSolid);
  FBackColor = FTools.BoxBrush.Color();
  FBackStyle = FTools.BoxBrush.Style();
}

// A character with format 3 uses slot 5. An index at or past the end of the text, as for the caret
// in an empty text, uses the typing format in slot 1.
void TIETextCanvasSurface::ApplyCharFormat(std::int32_t Index) {
  // Slot 0: the single format; 1: the typing format; then the format list.
  std::int32_t Slot = 0;
  if (!FTools.SingleFormat) Slot = Index < FDocument.Count() ? FDocument.FormatIndex(Index) + 2 : 1;
  if (Slot == FApplied) return;
  FApplied = Slot;
  // A new format starts with its plain font, so ZoomFont has to be called again after each change.
  // The early return above keeps the zoom while the slot stays the same.
  FZoomed = false;
  // Growing the list moves its elements, so the reference is taken only afterwards.
  if (FFonts.size() <= static_cast<std::size_t>(Slot)) FFonts.resize(static_cast<std::size_t>(Slot) + 1);
  TFormatFonts& Fonts = FFonts[static_cast<std::size_t>(Slot)];
  if (Slot == 0) {
    if (Fonts.Plain == nullptr) {
      const TFont& Default = FTools.DefaultFont;
      Fonts.Plain = &FFontCache.Get(Default.Name(), Default.Height(), Default.Style());
    }
    if (!FTools.SuppressColors) {
      FFontColor = FTools.DefaultFont.Color();
      FBackColor = FTools.TextBrush.Color();
    }
    FBackStyle = FTools.TextBrush.Style();
    return;
  }
  const TIETextFormat& Format =
      Slot == 1 ? FDocument.TypingFormat() : FDocument.FormatList()[static_cast<std::size_t>(Slot - 2)];
  if (Fonts.Plain == nullptr) {
    // The mask keeps the four low style bits and drops others that a record may hold.
    Fonts.Plain = &FFontCache.Get(WideFromAnsi(Format.FontName), Format.FontHeight,
                                  static_cast<TFontStyles>(Format.FontStyle & 0x0F));
  }
  if (!FTools.SuppressColors) {
    FFontColor = Format.FontColor;
    FBackColor = Format.BackColor;
  }
  FBackStyle = ValidBrushStyle(Format.BrushStyle);
}

// A format must have been applied first, since NoFormat is no valid index. Selecting the font
// here, just before use, spares the context formats that are applied but never measured or drawn.
TIETextCanvasSurface::TFormatFont& TIETextCanvasSurface::Current() {
  TFormatFonts& Fonts = FFonts[static_cast<std::size_t>(FApplied)];
  TFormatFont& Font = FZoomed ? *Fonts.Zoomed : *Fonts.Plain;
  const HFONT Handle = Font.Font.Handle();
  if (Handle != FSelectedFont) {
    SelectObject(FDC, Handle);
    FSelectedFont = Handle;
  }
  return Font;
}

const TEXTMETRICW& TIETextCanvasSurface::Metrics() {
  TFormatFont& Font = Current();
  // The metrics are read once per cache entry. Current has already selected the font, which
  // GetTextMetricsW depends on.
  if (!Font.Measured) {
    GetTextMetricsW(FDC, &Font.Metrics);
    Font.Measured = true;
  }
  return Font.Metrics;
}

TIEGlyphMetrics TIETextCanvasSurface::MeasureChar(char C) {
  TFormatFont& Font = Current();
  std::int32_t& Width = Font.Widths[static_cast<unsigned char>(C)];
  // A negative width means that this character has not been measured in this font yet.
  if (Width < 0) {
    const wchar_t Glyph = WideFromAnsiChar(C);
    SIZE Extent{};
    GetTextExtentPoint32W(FDC, &Glyph, 1, &Extent);
    Width = Extent.cx;
  }
  const TEXTMETRICW& Measures = Metrics();
  return TIEGlyphMetrics{Width, Measures.tmHeight, std::abs(Measures.tmInternalLeading), std::abs(Measures.tmDescent)};
}

void TIETextCanvasSurface::ZoomFont(long double Zoom) {
  if (FZoomed) return;
  TFormatFonts& Fonts = FFonts[static_cast<std::size_t>(FApplied)];
  if (Fonts.Zoomed == nullptr) {
    const TFont& Plain = Fonts.Plain->Font;
    // The height is scaled and cut towards zero, and its sign stays: -13 at zoom 1.5 becomes -19.
    // The result is kept for the slot, so one surface must be used with one zoom.
    Fonts.Zoomed = &FFontCache.Get(Plain.Name(), TruncToInt32(Plain.Height() * Zoom), Plain.Style());
  }
  FZoomed = true;
}

std::int32_t TIETextCanvasSurface::SpaceWidth() { return MeasureChar(' ').Width; }

std::int32_t TIETextCanvasSurface::FontHeight() { return Metrics().tmHeight; }

void TIETextCanvasSurface::DrawChar(std::int32_t X, std::int32_t Baseline, char C, bool Inverted) {
  Current();
  COLORREF Text = static_cast<COLORREF>(ColorToRGB(FFontColor));
  COLORREF Back = static_cast<COLORREF>(ColorToRGB(FBackColor));
  if (Inverted) {
    // The mask keeps the top byte clear, as a COLORREF needs: 0x0000FF becomes 0xFFFF00.
    Text = ~Text & 0xFFFFFF;
    Back = ~Back & 0xFFFFFF;
  }
  // Inverted characters are opaque whatever their brush, so that a selection shows behind them.
  const int Mode = Inverted || FBackStyle == bsSolid ? OPAQUE : TRANSPARENT;
  // If the context refuses a value, the remembered one becomes invalid and the next character
  // tries again.
  if (Text != FTextColor) FTextColor = SetTextColor(FDC, Text) == CLR_INVALID ? CLR_INVALID : Text;
  if (Back != FBkColor) FBkColor = SetBkColor(FDC, Back) == CLR_INVALID ? CLR_INVALID : Back;
  if (Mode != FBkMode) FBkMode = SetBkMode(FDC, Mode) == 0 ? 0 : Mode;
  const wchar_t Glyph = WideFromAnsiChar(C);
  ExtTextOutW(FDC, X, Baseline, 0, nullptr, &Glyph, 1, nullptr);
}

bool TIETextCanvasSurface::CanResize() const {
  return FResizable != nullptr && FResizable->Visible() && FResizable->Parent() != nullptr;
}

// Call this only when CanResize is true, as the control may be null.
void TIETextCanvasSurface::Resize(std::int32_t Height) { FResizable->SetHeight(Height); }

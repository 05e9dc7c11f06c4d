/*
 * Carries coordinates between bitmap and drawn pixels, gathers the bounds of what was drawn, and
 * prepares and selects the fonts for text. The mapping goes through the view first and the
 * supersampling factor second, and back in the reverse order. A TVectTextFont changes its device
 * context for as long as it lives, so text is measured and written in between.
 */
#include <algorithm>
#include <array>
#include <bit>

#include "iesystem.h"
#include "ievect.h"
#include "ievectdrawing.h"

namespace {

constexpr std::uint8_t GreekCharset = 161;
constexpr LANGID GreekLanguage = 8;

}  // namespace

// The product is taken in long double, so a far coordinate reaches the limit instead of
// overflowing 32 bits first. Client 30 at factor 2 is drawn at 60.
std::int32_t TVectDrawing::MapX(std::int32_t X) const {
  return LimitVectDrawn(static_cast<long double>(Mapping ? View.BitmapToClientX(X) : X) * Factor);
}

std::int32_t TVectDrawing::MapY(std::int32_t Y) const {
  return LimitVectDrawn(static_cast<long double>(Mapping ? View.BitmapToClientY(Y) : Y) * Factor);
}

// The integer division drops the half pixel of supersampling: 61 at factor 2 gives 30. A
// coordinate that MapX had to limit does not come back to its origin.
std::int32_t TVectDrawing::UnmapX(std::int32_t X) const {
  return Mapping ? View.ClientToBitmapX(X / Factor) : X / Factor;
}

std::int32_t TVectDrawing::UnmapY(std::int32_t Y) const {
  return Mapping ? View.ClientToBitmapY(Y / Factor) : Y / Factor;
}

void TVectDrawing::Extend(std::int32_t X, std::int32_t Y) { Extend(TRect{X, Y, X, Y}); }

// Both sides of the rectangle enter each minimum and maximum, so one with swapped corners extends
// the bounds correctly.
void TVectDrawing::Extend(const TRect& Rect) {
  TRect& Bounds = Record.DrawnBounds;
  Bounds.Left = std::min({Bounds.Left, Rect.Left, Rect.Right});
  Bounds.Top = std::min({Bounds.Top, Rect.Top, Rect.Bottom});
  Bounds.Right = std::max({Bounds.Right, Rect.Left, Rect.Right});
  Bounds.Bottom = std::max({Bounds.Bottom, Rect.Top, Rect.Bottom});
}

std::uint8_t FontQualityOf(std::uint8_t TextQuality) {
  constexpr std::array<std::uint8_t, 7> Qualities{ANTIALIASED_QUALITY, CLEARTYPE_QUALITY, CLEARTYPE_NATURAL_QUALITY,
                                                  DEFAULT_QUALITY,     DRAFT_QUALITY,     NONANTIALIASED_QUALITY,
                                                  PROOF_QUALITY};
  return TextQuality < Qualities.size() ? Qualities[TextQuality] : DEFAULT_QUALITY;
}

LOGFONTA DrawnFont(const TIELogFontA& Font, std::uint8_t TextQuality, std::int32_t Height) {
  // bit_cast compiles only for types of equal size, and the fields are taken over by position:
  // TIELogFontA has to keep the layout of LOGFONTA.
  auto Result = std::bit_cast<LOGFONTA>(Font);
  // A face name that fills its field is cut rather than read past its end.
  Result.lfFaceName[LF_FACESIZE - 1] = '\0';
  Result.lfQuality = FontQualityOf(TextQuality);
  Result.lfHeight = Height;
  return Result;
}

std::uint8_t UserCharset(std::uint8_t Charset) {
  return PRIMARYLANGID(GetUserDefaultLangID()) == GreekLanguage ? GreekCharset : Charset;
}

TVectTextFont::TVectTextFont(HDC DC, const LOGFONTA& Font, TColor Color)
    : FDC(DC), FFont(Font), FHandle(CreateFontIndirectA(&Font)) {
  FPrevious = SelectObject(DC, FHandle);
  FPreviousColor = SetTextColor(DC, ColorToRGB(Color));
  FPreviousMode = SetBkMode(DC, TRANSPARENT);
}

// The former font goes back first, because a font should not be deleted while a context has it
// selected. Two of these on one context must end in reverse order, or the wrong state is restored.
TVectTextFont::~TVectTextFont() {
  SelectObject(FDC, FPrevious);
  DeleteObject(FHandle);
  SetTextColor(FDC, FPreviousColor);
  SetBkMode(FDC, FPreviousMode);
}

// The new font is selected before the old one is deleted. FPrevious is left alone, so the
// destructor still restores the context's original font. Orientation follows escapement, as GDI's
// compatible graphics mode expects them equal.
void TVectTextFont::SetEscapement(std::int32_t Tenths) {
  if (FFont.lfEscapement == Tenths) return;
  FFont.lfEscapement = Tenths;
  FFont.lfOrientation = Tenths;
  HFONT Made = CreateFontIndirectA(&FFont);
  SelectObject(FDC, Made);
  DeleteObject(FHandle);
  FHandle = Made;
}

SIZE TVectTextFont::Extent(const std::string& Text) const {
  SIZE Size{};
  GetTextExtentPoint32A(FDC, Text.data(), static_cast<int>(Text.size()), &Size);
  return Size;
}

void TVectTextFont::Write(std::int32_t X, std::int32_t Y, const std::string& Text, const RECT* Clip) const {
  ExtTextOutA(FDC, X, Y, Clip != nullptr ? ETO_CLIPPED : 0, Clip, Text.data(), static_cast<UINT>(Text.size()), nullptr);
}

std::string FormatMeasure(long double Value, std::int32_t Precision, std::int32_t Digits) {
  return IEFloatToStrF(Value, ffFixed, Precision, Digits);
}

const char* UnitName(TIEUnits Unit) {
  constexpr std::array<const char*, 8> Names{"pixels", "inches", "km", "mt", "cm", "mm", "microns", "nanometers"};
  // Only the low 7 bits name the unit; a value of no unit counts pixels.
  const std::size_t Index = Unit & 0x7Fu;
  return Index < Names.size() ? Names[Index] : Names[ieuPIXELS];
}

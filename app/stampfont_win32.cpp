/*
 * Reads a font's values into a plain record and writes them back. Measuring goes through
 * ApplyStampFont too, on a temporary bitmap, so the extent matches text drawn in that font.
 */
#include "stampfont.h"

TStampFontValues StampFontValues(const TFont& Font) {
  return TStampFontValues{Font.Name(), Font.Height(), Font.Color(), Font.Charset(), Font.Style()};
}

void ApplyStampFont(const TStampFontValues& Values, TFont& Font) {
  Font.SetName(Values.Name);
  Font.SetHeight(Values.Height);
  Font.SetColor(Values.Color);
  Font.SetCharset(Values.Charset);
  Font.SetStyle(Values.Style);
}

TSize StampTextExtent(const TStampFontValues& Values, const std::wstring& Text) {
  TBitmap Measure;
  ApplyStampFont(Values, Measure.Canvas().Font());
  return Measure.Canvas().TextExtent(Text);
}

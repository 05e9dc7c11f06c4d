/*
 * Carries the stored look of a text or memo object over to the text control that draws or edits
 * it. ApplyMemoLook hands the record's fields to the control one setter at a time and gets the
 * font's face and styles from the two font helpers. The two format converters mirror each other:
 * one reads a format out of each byte record, the other writes one record for each format, and
 * both keep the order.
 */
#include <algorithm>
#include <span>

#include "iebytereader.h"
#include "ietextc.h"
#include "ietextcanvassurface.h"
#include "ievecttextlook.h"
#include "iewinhelpers.h"

std::wstring FaceNameOf(const TIELogFontA& Font) {
  // The search for the terminator ends at the array's end, so a name that fills the whole array is
  // still read within bounds.
  return WideFromAnsi(std::string(Font.FaceName.data(), std::find(Font.FaceName.begin(), Font.FaceName.end(), '\0')));
}

TFontStyles FontStylesOf(const TIELogFontA& Font) {
  // The structure is only a carrier: the weight and the three style flags are filled in, and the
  // rest stays zero.
  LOGFONTW Styles{};
  Styles.lfWeight = Font.Weight;
  Styles.lfItalic = Font.Italic;
  Styles.lfUnderline = Font.Underline;
  Styles.lfStrikeOut = Font.StrikeOut;
  return LogFontToFontStyles(&Styles);
}

std::vector<TIETextFormat> FormatsFromRecords(const std::vector<TVectMemoFormat>& Records) {
  std::vector<TIETextFormat> Formats;
  Formats.reserve(Records.size());
  for (const TVectMemoFormat& Bytes : Records) {
    TIEByteReader Reader{std::span<const std::uint8_t>(Bytes)};
    Formats.push_back(TIETextFormat::Read(Reader));
  }
  return Formats;
}

std::vector<TVectMemoFormat> RecordsFromFormats(const std::vector<TIETextFormat>& Formats) {
  std::vector<TVectMemoFormat> Records(Formats.size());
  // Records already has its full size, so each format is written into its own element; no formats
  // give no records.
  for (std::size_t I = 0; I < Formats.size(); ++I) Formats[I].Write(Records[I]);
  return Records;
}

void ApplyMemoLook(TIETextControl& Control, const TVectShapeRec& Record, const TIELogFontA& Font, double Zoom) {
  Control.SetZoom(Zoom);
  Control.SetMargins(
      TIETextMargins{Record.MemoMargins[0], Record.MemoMargins[1], Record.MemoMargins[2], Record.MemoMargins[3]});
  TFont& Default = Control.DefaultFont();
  Default.SetName(FaceNameOf(Font));
  Default.SetStyle(FontStylesOf(Font));
  Default.SetColor(Record.LineColor);
  // The height goes in unscaled, since the control gets Zoom separately through SetZoom.
  Default.SetHeight(Font.Height);
  // Both brushes share FillColor and differ only in style, so the background behind the text can
  // be filled differently from the box.
  Control.TextBrush().SetColor(Record.FillColor);
  Control.TextBrush().SetStyle(Record.MemoTextFillStyle);
  Control.BoxBrush().SetColor(Record.FillColor);
  Control.BoxBrush().SetStyle(Record.FillStyle);
  Control.SetDefaultAlignment(Record.TextAlign);
  Control.SetSingleFormat(Record.MemoSingleFormat);
  Control.SetAutoHeight(Record.AutoSize);
  Control.SetLineSpacing(Record.MemoLineSpacing);
  Control.BorderPen().SetColor(Record.MemoBorderColor);
  Control.BorderPen().SetStyle(Record.MemoBorderStyle);
  Control.SetLineHeight(Record.MemoLineHeight);
}

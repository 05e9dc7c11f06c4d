// What the memo painter and the in-place editors take from a text or memo
// object: its font's face and styles, the memo's look, and its formats as
// the text control keeps them.
#pragma once

#include <string>
#include <vector>

#include "graphics.h"
#include "ietextformat.h"
#include "ievectshape.h"

class TIETextControl;

std::wstring FaceNameOf(const TIELogFontA& Font);
TFontStyles FontStylesOf(const TIELogFontA& Font);

std::vector<TIETextFormat> FormatsFromRecords(const std::vector<TVectMemoFormat>& Records);
std::vector<TVectMemoFormat> RecordsFromFormats(const std::vector<TIETextFormat>& Formats);

// The memo's margins, default font (Font, at its own height), brushes,
// alignment, format mode, height rule, spacing, border and line height, at
// Zoom.
void ApplyMemoLook(TIETextControl& Control, const TVectShapeRec& Record, const TIELogFontA& Font, double Zoom);

// A small modal form that shows a palette as a grid of colour cells, 32 to a
// row, and answers the colour the user clicks.
#pragma once

#include <cstdint>

#include "forms.h"
#include "iepixelhelpers.h"
#include "stdctrls.h"

class TImagingPaletteDialog : public TForm {
 public:
  // A dialog border with the system menu only, captioned "Palette", 520 x 199
  // pixels and centred on the screen, with a "&Cancel" button.
  explicit TImagingPaletteDialog(TComponent* AOwner);

  // Shows the Count colours of Colors, which the caller keeps alive while
  // the dialog uses them; Spare is not used.
  void SetPalette(const TIEColorBGR* Colors, std::int32_t Spare, std::int32_t Count);
  // The colours shown.
  std::int32_t ColorCount() const { return FColorCount; }
  // Shows the dialog modally; true when a colour was clicked.
  bool Execute();

  // The cell under the mouse, -1 before the mouse met one.
  std::int32_t SelectedIndex() const { return FSelectedIndex; }
  // The colour clicked, set when Execute answers true.
  TColor SelectedColor() const { return FSelectedColor; }
  // Its caption may be replaced by a translation.
  TButton& ButtonCancel() { return *FButtonCancel; }

 private:
  void FormPaint(TObject* Sender);
  void FormMouseMove(TObject* Sender, TShiftState Shift, std::int32_t X, std::int32_t Y);
  void FormClick(TObject* Sender);
  void PaintCells(TCanvas& Target);

  TButton* FButtonCancel;
  const TIEColorBGR* FColors = nullptr;
  std::int32_t FColorCount = 0;
  std::int32_t FSelectedIndex = -1;
  TColor FSelectedColor = clBlack;
};

/*
 * Shows the palette and turns mouse input into a choice. Painting and hit testing both rely on
 * CellSize and CellsPerRow, so a change to the layout in one must be matched in the other. Moving
 * the mouse records a cell in FSelectedIndex, a click reads that index rather than a position of
 * its own, and the modal result it sets ends ShowModal inside Execute.
 */
#include "iepalettedialog.h"

namespace {

constexpr std::int32_t CellSize = 16;
constexpr std::int32_t CellsPerRow = 32;

}  // namespace

TImagingPaletteDialog::TImagingPaletteDialog(TComponent* AOwner) : TForm(AOwner), FButtonCancel(nullptr) {
  BeginLoading();
  SetBorderStyle(bsDialog);
  SetBorderIcons(BorderIconBit(biSystemMenu));
  SetCaption(L"Palette");
  SetBounds(Left(), Top(), 520, 199);
  SetPosition(poScreenCenter);
  FButtonCancel = new TButton(this);
  FButtonCancel->SetParent(this);
  FButtonCancel->SetCaption(L"&Cancel");
  FButtonCancel->SetModalResult(mrCancel);
  FButtonCancel->SetCancel(true);
  FButtonCancel->SetBounds(4, 136, FButtonCancel->Width(), FButtonCancel->Height());
  OnPaint = [this](TObject* Sender) { FormPaint(Sender); };
  OnMouseMove = [this](TObject* Sender, TShiftState Shift, std::int32_t X, std::int32_t Y) {
    FormMouseMove(Sender, Shift, X, Y);
  };
  OnClick = [this](TObject* Sender) { FormClick(Sender); };
  EndLoading();
}

void TImagingPaletteDialog::SetPalette(const TIEColorBGR* Colors, std::int32_t, std::int32_t Count) {
  FColors = Colors;
  FColorCount = Count;
}

bool TImagingPaletteDialog::Execute() { return ShowModal() == mrOk; }

void TImagingPaletteDialog::PaintCells(TCanvas& Target) {
  for (std::int32_t Index = 0; Index < FColorCount; ++Index) {
    const std::int32_t X = CellSize * (Index % CellsPerRow);
    const std::int32_t Y = CellSize * (Index / CellsPerRow);
    Target.Brush().SetColor(ColorBGRToTColor(FColors[Index]));
    Target.Pen().SetColor(Index == FSelectedIndex ? clBlack : clWhite);
    // The inset at the left and top keeps neighbours a pixel apart: cell 33 starts at 16, 16 and
    // covers pixels 17 to 31 both ways.
    Target.Rectangle(X + 1, Y + 1, X + CellSize, Y + CellSize);
  }
}

void TImagingPaletteDialog::FormPaint(TObject*) { PaintCells(Canvas()); }

void TImagingPaletteDialog::FormMouseMove(TObject*, TShiftState, std::int32_t X, std::int32_t Y) {
  // Division toward zero, so the pixel row and column left of the grid
  // belong to the first cells.
  const std::int32_t Index = (X - 1) / CellSize + CellsPerRow * ((Y - 1) / CellSize);
  if (Index < 0 || Index >= FColorCount || Index == FSelectedIndex) return;
  FSelectedIndex = Index;
  // Repainting the whole grid also turns the outline of the cell left behind back to white.
  PaintCells(Canvas());
}

void TImagingPaletteDialog::FormClick(TObject*) {
  // Without a cell met so far there is no colour to answer, so the form stays open.
  if (FSelectedIndex < 0) return;
  FSelectedColor = ColorBGRToTColor(FColors[FSelectedIndex]);
  SetModalResult(mrOk);
}

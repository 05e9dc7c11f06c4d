// The image views' cursors, loaded by name from the program's resources and
// drawn one to a cell with its number under it.
#include <windows.h>

#include <string>

#include "ieviewcursors.h"
#include "scenes.h"

namespace {

constexpr std::int32_t CursorColumns = 8;
constexpr std::int32_t CursorCellWidth = 72;
constexpr std::int32_t CursorCellHeight = 64;
constexpr std::int32_t CursorSize = 32;
// A mid-tone ground, on which both the black and the white parts of a
// monochrome cursor show.
constexpr TColor CellColor = 0xC0A890;

void PaintCursors(TCanvas& Canvas) {
  const HMODULE Module = GetModuleHandleW(nullptr);
  Canvas.Font().SetColor(clBlack);
  for (std::int32_t Index = 0; Index < static_cast<std::int32_t>(ViewCursorTable().size()); ++Index) {
    const TViewCursor& Cursor = ViewCursorTable()[static_cast<std::size_t>(Index)];
    const std::int32_t Left = (Index % CursorColumns) * CursorCellWidth,
                       Top = (Index / CursorColumns) * CursorCellHeight;
    Canvas.Brush().SetColor(CellColor);
    Canvas.Pen().SetColor(clWhite);
    Canvas.Rectangle(Left, Top, Left + CursorCellWidth, Top + CursorCellHeight);
    const std::int32_t CursorLeft = Left + (CursorCellWidth - CursorSize) / 2, CursorTop = Top + 6;
    if (HCURSOR Picture = LoadCursorW(Module, Cursor.Name); Picture != nullptr) {
      DrawIconEx(Canvas.Handle(), CursorLeft, CursorTop, Picture, CursorSize, CursorSize, 0, nullptr, DI_NORMAL);
    } else {
      Canvas.TextOut(CursorLeft, CursorTop + 8, L"none");
    }
    const std::wstring Label = std::to_wstring(Cursor.Number);
    Canvas.TextOut(Left + (CursorCellWidth - Canvas.TextWidth(Label)) / 2,
                   Top + CursorCellHeight - 6 - Canvas.TextHeight(Label), Label);
  }
}

}  // namespace

TCustomForm* BuildCursorsScene(TComponent* Owner) {
  auto* Form = new TForm(Owner);
  Form->SetCaption(L"View cursors");
  Form->SetBorderStyle(bsSingle);
  Form->SetPosition(poScreenCenter);
  Form->SetClientWidth(CursorColumns * CursorCellWidth);
  Form->SetClientHeight((static_cast<std::int32_t>(ViewCursorTable().size()) + CursorColumns - 1) / CursorColumns *
                        CursorCellHeight);
  Form->OnPaint = [Form](TObject*) { PaintCursors(Form->Canvas()); };
  return Form;
}

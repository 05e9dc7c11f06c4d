// The image views' cursors, loaded by name from the program's resources and
// drawn one to a cell with its number under it.
#include <windows.h>

#include <string>

#include "ieviewcursors.h"
#include "scenes.h"

namespace {

constexpr std::int32_t Columns = 8;
constexpr std::int32_t CellWidth = 72;
constexpr std::int32_t CellHeight = 64;
constexpr std::int32_t CursorSize = 32;
// A mid-tone ground, on which both the black and the white parts of a
// monochrome cursor show.
constexpr TColor CellColor = 0xC0A890;

void PaintCursors(TCanvas& Canvas) {
  const HMODULE Module = GetModuleHandleW(nullptr);
  Canvas.Font().SetColor(clBlack);
  for (std::int32_t Index = 0; Index < static_cast<std::int32_t>(ViewCursorTable().size()); ++Index) {
    const TViewCursor& Cursor = ViewCursorTable()[static_cast<std::size_t>(Index)];
    const std::int32_t Left = (Index % Columns) * CellWidth, Top = (Index / Columns) * CellHeight;
    Canvas.Brush().SetColor(CellColor);
    Canvas.Pen().SetColor(clWhite);
    Canvas.Rectangle(Left, Top, Left + CellWidth, Top + CellHeight);
    const std::int32_t CursorLeft = Left + (CellWidth - CursorSize) / 2, CursorTop = Top + 6;
    if (HCURSOR Picture = LoadCursorW(Module, Cursor.Name); Picture != nullptr) {
      DrawIconEx(Canvas.Handle(), CursorLeft, CursorTop, Picture, CursorSize, CursorSize, 0, nullptr, DI_NORMAL);
    } else {
      Canvas.TextOut(CursorLeft, CursorTop + 8, L"none");
    }
    const std::wstring Label = std::to_wstring(Cursor.Number);
    Canvas.TextOut(Left + (CellWidth - Canvas.TextWidth(Label)) / 2, Top + CellHeight - 6 - Canvas.TextHeight(Label),
                   Label);
  }
}

}  // namespace

TCustomForm* BuildCursorsScene(TComponent* Owner) {
  auto* Form = new TForm(Owner);
  Form->SetCaption(L"View cursors");
  Form->SetBorderStyle(bsSingle);
  Form->SetPosition(poScreenCenter);
  Form->SetClientWidth(Columns * CellWidth);
  Form->SetClientHeight((static_cast<std::int32_t>(ViewCursorTable().size()) + Columns - 1) / Columns * CellHeight);
  Form->OnPaint = [Form](TObject*) { PaintCursors(Form->Canvas()); };
  return Form;
}

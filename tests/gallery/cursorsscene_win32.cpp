// The image views' cursors, loaded by name from the program's resources and
// drawn one to a cell with its number under it.
#include <windows.h>

#include <string>

#include "scenes.h"

namespace {

struct TViewCursor {
  int Number;  // in the views' screen cursor table
  const wchar_t* Name;
};

// Two resources serve two numbers each.
constexpr TViewCursor ViewCursors[] = {
    {1778, L"ZOOMMENO"}, {1779, L"ZOOMPIU"}, {1780, L"CROCE"},   {1781, L"GOMMA"},   {1782, L"MANO"},
    {1783, L"PENNA"},    {1784, L"CROCE1"},  {1785, L"CROCE3"},  {1786, L"MOVE2"},   {1787, L"MOVEY"},
    {1788, L"MOVE1"},    {1789, L"MOVEX"},   {1790, L"MOVE"},    {1791, L"CROCE3+"}, {1792, L"CROCE3-"},
    {1793, L"CROCE2"},   {1794, L"CROCE2+"}, {1795, L"CROCE2-"}, {1796, L"CROCE2-"}, {1797, L"1795"},
    {1798, L"1796"},     {1799, L"1797"},    {1800, L"1798"},    {1801, L"1799"},    {1802, L"1800"},
    {1803, L"1801"},     {1804, L"1802"},    {1805, L"1803"},    {1806, L"1803"},    {1807, L"1805"},
    {1808, L"1806"},     {1809, L"1807"},    {1810, L"1808"},    {1811, L"ROT1"},    {1812, L"ROT2"},
    {1813, L"ROT3"},     {1814, L"ROT4"},
};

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
  for (std::int32_t Index = 0; Index < static_cast<std::int32_t>(std::size(ViewCursors)); ++Index) {
    const TViewCursor& Cursor = ViewCursors[Index];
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
  Form->SetClientHeight((static_cast<std::int32_t>(std::size(ViewCursors)) + Columns - 1) / Columns * CellHeight);
  Form->OnPaint = [Form](TObject*) { PaintCursors(Form->Canvas()); };
  return Form;
}

/*
 * Pairs fixed cursor numbers with resource names and enters the loaded cursors into the screen's
 * table.
 */
#include <windows.h>

#include "ieviewcursors.h"
#include "screen.h"

namespace {

// A numeric name is not its cursor's number: 1797 loads "1795". Look entries up by Number.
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

}  // namespace

std::span<const TViewCursor> ViewCursorTable() { return ViewCursors; }

void LoadViewCursors() {
  if (Screen == nullptr) return;
  for (const TViewCursor& Cursor : ViewCursors) {
    // A nil module name means the executable of the process, so the cursor resources have to be
    // linked into that and not into a DLL.
    Screen->SetCursors(Cursor.Number, LoadCursorW(GetModuleHandleW(nullptr), Cursor.Name));
  }
}

// Texts of skinned frames and menus.
#pragma once

#include <cstdint>
#include <string>

class TCanvas;

// Text when it fits in MaxWidth on Canvas; otherwise the shortest start of it
// followed by "..." that reaches MaxWidth (so the result can be wider by part
// of a character), or the whole Text when no shorter start does.
std::wstring FitTextWithEllipsis(TCanvas& Canvas, const std::wstring& Text, std::int32_t MaxWidth);
// Text without its accelerator marks ("&").
std::wstring StripAmpersands(std::wstring Text);

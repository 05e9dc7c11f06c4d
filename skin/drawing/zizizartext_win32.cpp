/*
 * Shortens texts to a pixel width by measuring ever longer starts, and strips accelerator marks.
 */
#include "graphics.h"
#include "zizizartext.h"

std::wstring FitTextWithEllipsis(TCanvas& Canvas, const std::wstring& Text, std::int32_t MaxWidth) {
  if (Canvas.TextWidth(Text) <= MaxWidth) return Text;
  // Starting at 1 keeps a character before the dots.
  for (std::size_t Length = 1; Length < Text.size(); ++Length) {
    std::wstring Candidate = Text.substr(0, Length) + L"...";
    if (Canvas.TextWidth(Candidate) >= MaxWidth) return Candidate;
  }
  return Text;
}

std::wstring StripAmpersands(std::wstring Text) {
  std::erase(Text, L'&');
  return Text;
}

#include "stampoutput.h"

#include <cmath>
#include <cstdint>

namespace {

std::wstring TrimBlanks(const std::wstring& Text) {
  const auto Blank = [](wchar_t C) { return C <= L' '; };
  std::size_t First = 0, End = Text.size();
  while (First < End && Blank(Text[First])) ++First;
  while (End > First && Blank(Text[End - 1])) --End;
  return Text.substr(First, End - First);
}

// The preview's integers multiply as 32-bit integers, wrapping as they do.
std::int32_t Product32(std::int32_t A, std::int32_t B) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(A) * static_cast<std::uint32_t>(B));
}

std::int32_t MapAxis(std::int32_t Frame, std::int32_t DisplayedStart, std::int32_t DisplayedEnd,
                     std::int32_t PictureSize) {
  const std::int32_t Displayed = DisplayedEnd - DisplayedStart;
  if (Displayed == 0) return 0;
  const long double Quotient =
      static_cast<long double>(Product32(Frame - DisplayedStart, PictureSize)) / static_cast<long double>(Displayed);
  return static_cast<std::int32_t>(std::trunc(Quotient));
}

}  // namespace

std::wstring StampOutputFileName(const std::wstring& Source, bool SaveToNewDirectory,
                                 const std::wstring& OutputDirectory) {
  const std::size_t LastSeparator = Source.rfind(L'\\');
  const std::size_t NameStart = LastSeparator == std::wstring::npos ? 0 : LastSeparator + 1;
  const std::wstring Name = Source.substr(NameStart);
  const std::wstring BaseName = Name.substr(0, Name.find(L'.'));
  if (SaveToNewDirectory) return TrimBlanks(OutputDirectory) + L"\\" + BaseName + L".jpg";
  return Source.substr(0, NameStart) + BaseName + L"-dated.jpg";
}

TPoint MapFrameToPicture(const TStampSettings& Settings) {
  return TPoint{MapAxis(Settings.FrameLeft, Settings.DisplayedLeft, Settings.DisplayedRight, Settings.PictureWidth),
                MapAxis(Settings.FrameTop, Settings.DisplayedTop, Settings.DisplayedBottom, Settings.PictureHeight)};
}

#include "stampoutput.h"

#include <cstdint>

#include "iesystem.h"
#include "previewlayout.h"

namespace {

std::int32_t MapAxis(std::int32_t Frame, std::int32_t DisplayedStart, std::int32_t DisplayedEnd,
                     std::int32_t PictureSize) {
  return TruncatedQuotient(WrappingProduct(Frame - DisplayedStart, PictureSize), DisplayedEnd - DisplayedStart)
      .value_or(0);
}

}  // namespace

std::wstring StampOutputFileName(const std::wstring& Source, bool SaveToNewDirectory,
                                 const std::wstring& OutputDirectory) {
  const std::size_t LastSeparator = Source.rfind(L'\\');
  const std::size_t NameStart = LastSeparator == std::wstring::npos ? 0 : LastSeparator + 1;
  const std::wstring Name = Source.substr(NameStart);
  const std::wstring BaseName = Name.substr(0, Name.find(L'.'));
  if (SaveToNewDirectory) return IETrim(OutputDirectory) + L"\\" + BaseName + L".jpg";
  return Source.substr(0, NameStart) + BaseName + L"-dated.jpg";
}

TPoint MapFrameToPicture(const TStampSettings& Settings) {
  return TPoint{MapAxis(Settings.FrameLeft, Settings.DisplayedLeft, Settings.DisplayedRight, Settings.PictureWidth),
                MapAxis(Settings.FrameTop, Settings.DisplayedTop, Settings.DisplayedBottom, Settings.PictureHeight)};
}

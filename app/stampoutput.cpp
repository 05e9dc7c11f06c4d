/*
 * Works out a stamped copy's file name, its colour space and where the stamp lies on the full-size
 * photo. MapFrameToPicture scales the preview frame's corner to picture pixels, StampArea and
 * StandardMarginOnPicture give bounds and a margin, KeepStampInside moves the text within such
 * bounds, and StampLayerArea takes the pixels around a position. No state is held between calls.
 */
#include "stampoutput.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "formatregistry.h"
#include "iesystem.h"
#include "ioparamsfields.h"
#include "previewlayout.h"

namespace {

// Scales an offset on the preview to the photo: a frame at 304 on a picture displayed from 0 to
// 400 and 3000 pixels wide maps to 304 * 3000 / 400 = 2280. A displayed range of no length gives
// 0.
std::int32_t MapAxis(std::int32_t Frame, std::int32_t DisplayedStart, std::int32_t DisplayedEnd,
                     std::int32_t PictureSize) {
  return TruncatedQuotient(WrappingProduct(Frame - DisplayedStart, PictureSize), DisplayedEnd - DisplayedStart)
      .value_or(0);
}

// Where the file name starts: after the path's last "\".
std::size_t FileNameStart(const std::wstring& Path) {
  const std::size_t LastSeparator = Path.rfind(L'\\');
  return LastSeparator == std::wstring::npos ? 0 : LastSeparator + 1;
}

std::int32_t KeepAxisInside(std::int32_t Start, std::int32_t Extent, std::int32_t AreaStart, std::int32_t AreaEnd,
                            std::int32_t Margin) {
  const std::int64_t End = static_cast<std::int64_t>(Start) + Extent;
  if (Start >= AreaStart && End <= AreaEnd) return Start;
  const std::int64_t Room = static_cast<std::int64_t>(AreaEnd) - AreaStart - Extent;
  // A text longer than the area shows its end where the preview pulled the
  // frame back in from beyond the area's start (the frame ends at the far
  // edge there), and its start otherwise.
  if (Room <= 0) return static_cast<std::int32_t>(Start < AreaStart ? AreaStart + Room : AreaStart);
  // Half the room caps the margin, so the inset from one edge cannot push the text over the other.
  // With an area from 75 to 2925, an extent of 600 and a margin of 75, a start of 2800 has room
  // 2250 and moves to 75 + 2250 - 75 = 2250.
  const auto Inset = static_cast<std::int32_t>(std::min<std::int64_t>(std::max(Margin, 0), Room / 2));
  return static_cast<std::int32_t>(Start < AreaStart ? AreaStart + Inset : AreaStart + Room - Inset);
}

}  // namespace

std::wstring StampOutputFileName(const std::wstring& Source, bool SaveToNewDirectory,
                                 const std::wstring& OutputDirectory) {
  const std::size_t NameStart = FileNameStart(Source);
  const std::wstring Name = Source.substr(NameStart);
  // Cut at the first dot, so "a.1.jpg" and "a.2.jpg" both become "a-dated.jpg";
  // DistinctOutputFileName can part them if Taken knows the names already given out.
  const std::wstring BaseName = Name.substr(0, Name.find(L'.'));
  if (SaveToNewDirectory) return IETrim(OutputDirectory) + L"\\" + BaseName + L".jpg";
  return Source.substr(0, NameStart) + BaseName + L"-dated.jpg";
}

std::wstring DistinctOutputFileName(const std::wstring& Name, const std::function<bool(const std::wstring&)>& Taken) {
  if (!Taken(Name)) return Name;
  const std::size_t Dot = Name.rfind(L'.');
  // A dot before the file name belongs to a folder: "my.dir\photo" has no extension, and its
  // number goes at the very end, "my.dir\photo-2".
  const std::size_t ExtensionStart = Dot == std::wstring::npos || Dot < FileNameStart(Name) ? Name.size() : Dot;
  const std::wstring Stem = Name.substr(0, ExtensionStart), Extension = Name.substr(ExtensionStart);
  for (std::int32_t Number = 2;; ++Number) {
    std::wstring Candidate = Stem + L"-" + std::to_wstring(Number) + Extension;
    if (!Taken(Candidate)) return Candidate;
  }
}

std::uint8_t StampedCopyColorSpace(std::uint8_t PhotoColorSpace, TColor StampColor) {
  const std::uint8_t Red = StampColor & 0xFF, Green = (StampColor >> 8) & 0xFF, Blue = (StampColor >> 16) & 0xFF;
  // Equal red, green and blue survive in a one-channel grey JPEG; pure red, 0x0000FF with red in
  // the low byte, would lose its colour there, so the copy changes to YCbCr.
  const bool GreyStamp = Red == Green && Green == Blue;
  return PhotoColorSpace == JpegColorSpaceGrey && !GreyStamp ? JpegColorSpaceYCbCr : PhotoColorSpace;
}

bool StampedInInk(std::int32_t FileType, std::uint8_t PhotoColorSpace) {
  return FileType == ioJPEG && (PhotoColorSpace == JpegColorSpaceCMYK || PhotoColorSpace == JpegColorSpaceYCbCrK);
}

TPoint MapFrameToPicture(const TStampSettings& Settings) {
  return TPoint{MapAxis(Settings.FrameLeft, Settings.DisplayedLeft, Settings.DisplayedRight, Settings.PictureWidth),
                MapAxis(Settings.FrameTop, Settings.DisplayedTop, Settings.DisplayedBottom, Settings.PictureHeight)};
}

TPoint StandardMarginOnPicture(const TStampSettings& Settings) {
  // MapAxis subtracts the displayed start again, which leaves the margin alone, scaled: 10 * 3000
  // / 400 = 75 photo pixels.
  return TPoint{MapAxis(Settings.DisplayedLeft + StandardFrameMargin, Settings.DisplayedLeft, Settings.DisplayedRight,
                        Settings.PictureWidth),
                MapAxis(Settings.DisplayedTop + StandardFrameMargin, Settings.DisplayedTop, Settings.DisplayedBottom,
                        Settings.PictureHeight)};
}

TRect StampArea(TPoint PhotoSize, bool SafetyAreaOn) {
  if (!SafetyAreaOn) return TRect{0, 0, PhotoSize.X, PhotoSize.Y};
  // Centred as on the preview, with its shares of the photo's sides.
  const TPoint Safe = SafeAreaSize(PhotoSize.X, PhotoSize.Y, PhotoSize.X > PhotoSize.Y);
  const std::int32_t Left = (PhotoSize.X - Safe.X) / 2, Top = (PhotoSize.Y - Safe.Y) / 2;
  return TRect{Left, Top, Left + Safe.X, Top + Safe.Y};
}

TPoint KeepStampInside(TPoint Position, TPoint TextSize, const TRect& Area, TPoint Margin) {
  return TPoint{KeepAxisInside(Position.X, TextSize.X, Area.Left, Area.Right, Margin.X),
                KeepAxisInside(Position.Y, TextSize.Y, Area.Top, Area.Bottom, Margin.Y)};
}

TRect StampLayerArea(TPoint Position, TPoint TextSize, TPoint PhotoSize) {
  // The text's height, at least 1, is added on all four sides and the result cut to the photo: a
  // text at 2280, 600 wide and 100 high, on a photo 3000 wide spans 2180 to 2980. The sums are
  // taken in 64 bits so that they cannot overflow before the cut.
  const std::int32_t Margin = std::max(TextSize.Y, 1);
  const auto Within = [Margin](std::int32_t Start, std::int32_t Extent, std::int32_t Size) {
    const std::int64_t From = std::max<std::int64_t>(static_cast<std::int64_t>(Start) - Margin, 0);
    const std::int64_t To = std::min<std::int64_t>(static_cast<std::int64_t>(Start) + Extent + Margin, Size);
    return std::pair<std::int32_t, std::int32_t>(static_cast<std::int32_t>(From), static_cast<std::int32_t>(To));
  };
  const auto [Left, Right] = Within(Position.X, TextSize.X, PhotoSize.X);
  const auto [Top, Bottom] = Within(Position.Y, TextSize.Y, PhotoSize.Y);
  return TRect{Left, Top, Right, Bottom};
}

// Where the stamping batch writes a photo, and where on the picture it draws
// the stamp text that the user placed on the preview.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "stampsettings.h"
#include "types.h"

// The stamped copy's path. The base name is the photo's name (after its last
// "\") cut before its first ".". Into a new directory: the directory trimmed
// of blanks, "\", the base name and ".jpg"; otherwise beside the photo: its
// directory (up to and including the last "\"), the base name and
// "-dated.jpg".
std::wstring StampOutputFileName(const std::wstring& Source, bool SaveToNewDirectory,
                                 const std::wstring& OutputDirectory);

// Name when it is not Taken; otherwise the first of Name with "-2", "-3",
// ... put before its extension (its file name's text from the last ".")
// that is not Taken. Taken holds for finitely many names.
std::wstring DistinctOutputFileName(const std::wstring& Name, const std::function<bool(const std::wstring&)>& Taken);

// The JPEG colour space of a stamped copy, given its photo's and the stamp's
// colour (red, green, blue, no system colour): a grey photo's copy is in
// colour (YCbCr) when the stamp is not grey; any other copy keeps its
// photo's colour space.
std::uint8_t StampedCopyColorSpace(std::uint8_t PhotoColorSpace, TColor StampColor);

// Whether a photo of FileType and JPEG colour space is stamped in its own
// ink: a CMYK or YCCK JPEG, whose copy is written in CMYK again. Only the
// stamp's pixels are then separated; every other pixel keeps its ink values,
// which a print workflow relies on.
bool StampedInInk(std::int32_t FileType, std::uint8_t PhotoColorSpace);

// The frame's top-left corner on the preview mapped to picture pixels:
// Trunc((FrameLeft - DisplayedLeft) * PictureWidth / (DisplayedRight -
// DisplayedLeft)), likewise for y; the products are 32-bit integer products.
// An axis whose displayed extent is zero (no picture shown or laid out yet)
// maps to 0.
TPoint MapFrameToPicture(const TStampSettings& Settings);

// The standard margin of the frame (preview pixels) in picture pixels, mapped
// like the frame's position.
TPoint StandardMarginOnPicture(const TStampSettings& Settings);

// Where the stamp must stay on a photo of PhotoSize: the whole photo, or
// with the safety area on, the part that a print kiosk keeps, shaped and
// centred as on the preview.
TRect StampArea(TPoint PhotoSize, bool SafetyAreaOn);

// The stamp's top-left corner for a text of TextSize that must stay within
// Area: Position where the text fits. On an axis where it would cross an
// edge, it moves inside, Margin from that edge where there is room (less
// where there is not). A text longer than the area starts at its left or
// top, unless Position lies before that, as the preview's frame does once
// pulled back into a picture narrower or lower than itself: then it ends at
// the right or bottom, as that frame does.
TPoint KeepStampInside(TPoint Position, TPoint TextSize, const TRect& Area, TPoint Margin);

// The part of a photo of PhotoSize that the stamp's layer covers: the box of
// a text of TextSize at Position with the text's height around it on every
// side, within the photo. A glyph's ink reaches past its box (an italic's
// slant, a letter's bearings, a mark above a capital) by a fraction of that
// height, so everything the text draws on the photo lies inside; the rest of
// the photo stays as it is, as under a layer of white keyed away. Never
// empty for a Position that KeepStampInside gives within a photo.
TRect StampLayerArea(TPoint Position, TPoint TextSize, TPoint PhotoSize);

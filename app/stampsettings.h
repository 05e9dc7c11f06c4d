// What the stamping batch needs of the main form, taken from its controls
// and layout when the batch starts: the photos, the date source, the stamp
// font, the frame's place on the preview with the picture and rectangle it
// was laid out for, and the output choice.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "color.h"
#include "fontstyles.h"

// The main form's three date-source radio buttons.
enum TStampDateSource : std::uint8_t { sdsFromFile, sdsFromFileWithTime, sdsOwnText };

// The stamp font as the preview draws it, and the batch too: the face, the
// height in pixels (negative: the character height), colour, character set
// and style.
struct TStampFontValues {
  std::wstring Name;
  std::int32_t Height = 0;
  TColor Color = 0;
  std::uint8_t Charset = 0;
  TFontStyles Style = 0;
};

struct TStampSettings {
  // The listed photos' full paths, in list order.
  std::vector<std::wstring> FileNames;
  TStampDateSource DateSource = sdsFromFile;
  // The user's own text, for sdsOwnText.
  std::wstring OwnText;
  TStampFontValues Font;
  // The frame's top-left corner in preview pixels.
  std::int32_t FrameLeft = 0;
  std::int32_t FrameTop = 0;
  // The size of the photo last shown, and where it was displayed.
  std::int32_t PictureWidth = 0;
  std::int32_t PictureHeight = 0;
  std::int32_t DisplayedLeft = 0;
  std::int32_t DisplayedRight = 0;
  std::int32_t DisplayedTop = 0;
  std::int32_t DisplayedBottom = 0;
  // "Safety Area": the stamp stays within the part a print kiosk keeps.
  bool SafetyAreaOn = false;
  // "Save to new directory" and the directory's text as typed (not trimmed).
  bool SaveToNewDirectory = false;
  std::wstring OutputDirectory;
};

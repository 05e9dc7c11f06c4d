// The fonts that formatted text is drawn in, by face, height and styles,
// each made once and kept with the glyph widths and text metrics measured of
// it. Making and measuring a font costs far more than drawing a character,
// and a text is drawn again after every key.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "graphics.h"

class TIETextFontCache {
 public:
  struct TEntry {
    TFont Font;
    // -1 while not measured.
    std::array<std::int32_t, 256> Widths;
    TEXTMETRICW Metrics{};
    bool Measured = false;
  };

  TEntry& Get(const std::wstring& Name, std::int32_t Height, TFontStyles Style);

 private:
  // Zooms and edits add fonts; past this many the cache starts again.
  static constexpr std::size_t MaxEntries = 256;
  std::map<std::tuple<std::wstring, std::int32_t, TFontStyles>, std::unique_ptr<TEntry>> FEntries;
};

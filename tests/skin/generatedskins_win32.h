// The skins of the tests, drawn here and written as containers with the
// library's BMP writer: a light and a dark skin with every key the engine
// reads, one with border bitmaps and round corners, and one of colours only.
// Every bitmap is a strip of frames, each a 3 x 3 grid of cells in colours of
// their own, so that which frame and which part of it a painter drew shows in
// the pixels it drew.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "graphics.h"
#include "iebitmap.h"
#include "imaging/io/bmpfixtures.h"
#include "skin/skincontainerbuilder.h"

namespace skinfiles {

// A skin bitmap: its size and the colour of each of its pixels.
struct TDrawing {
  std::int32_t Width;
  std::int32_t Height;
  std::function<TIEColorBGR(std::int32_t X, std::int32_t Y)> Pixel;
};

// Frames of FrameWidth x Height side by side; the cell of a pixel is the
// third of its frame's width and height it lies in.
inline TDrawing FrameStrip(std::int32_t FrameWidth, std::int32_t Height, std::int32_t Frames, std::uint8_t Tone) {
  return {
      FrameWidth * Frames, Height, [=](std::int32_t X, std::int32_t Y) {
        const std::int32_t Frame = X / FrameWidth;
        const std::int32_t Cell = (Y * 3 / Height) * 3 + (X % FrameWidth) * 3 / FrameWidth;
        return TIEColorBGR{Tone, static_cast<std::uint8_t>(30 + Frame * 12), static_cast<std::uint8_t>(40 + Cell * 20)};
      }};
}

inline TBytes BmpFile(const TDrawing& Drawing, std::int32_t BitsPerSample = 8, std::int32_t SamplesPerPixel = 3,
                      std::uint8_t Version = 1) {
  TIEBitmap Bitmap(Drawing.Width, Drawing.Height, ie24RGB);
  for (std::int32_t Y = 0; Y < Drawing.Height; ++Y) {
    for (std::int32_t X = 0; X < Drawing.Width; ++X) Bitmap.SetPixelBGR(X, Y, Drawing.Pixel(X, Y));
  }
  TIOParamsVals Params(nullptr);
  Params.BitsPerSample = BitsPerSample;
  Params.SamplesPerPixel = SamplesPerPixel;
  Params.BmpVersion = Version;
  return bmpfixtures::WriteBmp(Bitmap, Params, false);
}

// Whether Bitmap holds exactly Drawing's pixels.
inline bool HoldsDrawing(TBitmap& Bitmap, const TDrawing& Drawing) {
  if (Bitmap.Width() != Drawing.Width || Bitmap.Height() != Drawing.Height) return false;
  for (std::int32_t Y = 0; Y < Drawing.Height; ++Y) {
    for (std::int32_t X = 0; X < Drawing.Width; ++X) {
      const TIEColorBGR C = Drawing.Pixel(X, Y);
      if (Bitmap.Canvas().Pixels(X, Y) != static_cast<TColor>(RGB(C.r, C.g, C.b))) return false;
    }
  }
  return true;
}

struct TGeneratedSkin {
  std::vector<TSkinEntry> Entries;
  std::map<std::string, TDrawing> Bitmaps;
  TBytes Container() const { return BuildSkinContainer(Entries); }
};

// The bitmaps of the title bar and borders, and of the controls when
// Controls is true; Tone tells one skin's colours from another's.
inline TGeneratedSkin DrawnSkin(std::uint8_t Tone, bool Controls, bool Borders) {
  struct TKey {
    const char* Name;
    std::int32_t FrameWidth, Height, Frames;
  };
  std::vector<TKey> Keys = {{"TitleBarLeftImage", 60, 27, 1},
                            {"TitleBarClientImage", 9, 27, 1},
                            {"TitleBarRightImage", 30, 27, 1},
                            {"TitleBarMinimizedImage", 45, 27, 1},
                            {"TitleBarButtonImage", 17, 17, 18}};
  if (Controls) {
    Keys.insert(Keys.end(), {{"ButtonImage", 15, 21, 3},
                             {"CheckBoxImage", 13, 13, 4},
                             {"RadioButtonImage", 13, 13, 4},
                             {"ScrollBarButtonImage", 16, 17, 6},
                             {"ScrollBarSliderImage", 33, 16, 1},
                             {"TabControlTabImage", 21, 20, 2},
                             {"TabControlBarImage", 9, 4, 1},
                             {"TrackBarBarImage", 30, 5, 1},
                             {"TrackBarSliderImage", 11, 21, 1},
                             {"TrackBarSliderVImage", 21, 11, 1},
                             {"ProgressBarImage", 30, 15, 1}});
  }
  if (Borders) Keys.insert(Keys.end(), {{"FormLeftBorderImage", 5, 33, 1}, {"FormBottomBorderImage", 15, 5, 1}});
  TGeneratedSkin Skin;
  for (const TKey& Key : Keys) {
    const TDrawing Drawing = FrameStrip(Key.FrameWidth, Key.Height, Key.Frames, Tone);
    Skin.Bitmaps.emplace(Key.Name, Drawing);
    Skin.Entries.push_back(BitmapEntry(Key.Name, BmpFile(Drawing)));
  }
  return Skin;
}

// The integers and booleans of every key, in colours of a light or dark skin.
inline void AddValues(TGeneratedSkin& Skin, bool Dark) {
  const auto Color = [&](std::int32_t Light, std::int32_t DarkColor) { return Dark ? DarkColor : Light; };
  Skin.Entries.insert(Skin.Entries.end(), {IntegerEntry("TitleBarButtonTopInt", 5),
                                           IntegerEntry("TitleBarButtonLeftOffsetInt", 2),
                                           IntegerEntry("TitleBarButtonRightOffsetInt", -6),
                                           IntegerEntry("FormBorderWidthInt", 4),
                                           IntegerEntry("FormRoundCornerInt", 9),
                                           IntegerEntry("FormMinWidthInt", 120),
                                           IntegerEntry("FormBackgroundColor", Color(0xF0EDE8, 0x302820)),
                                           IntegerEntry("FormBorderColor", Color(0x907060, 0x100C08)),
                                           IntegerEntry("ControlBorderColor", Color(0x807060, 0x605040)),
                                           IntegerEntry("ControlBackgroundColor", Color(0xFFFFFF, 0x403830)),
                                           IntegerEntry("ControlFontColor", Color(0x10000, 0x20000)),
                                           IntegerEntry("ScrollBarBackgroundColor", Color(0xE0DCD8, 0x282018)),
                                           IntegerEntry("MenuBarColor", Color(0xD8D0C8, 0x383028)),
                                           IntegerEntry("MenuMenuBarColor", Color(0xE8E0D8, 0x403830)),
                                           IntegerEntry("MenuBackgroundColor", Color(0xFAF8F6, 0x201810)),
                                           IntegerEntry("MenuSelectedBackgroundColor", Color(0xC08040, 0x804020)),
                                           IntegerEntry("MenuSelectedBorderColor", Color(0x804020, 0xC08040)),
                                           IntegerEntry("MenuSelectedFontColor", Color(0xFFFFFF, 0xFFFFFF)),
                                           IntegerEntry("MenuFontColor", Color(0x000000, 0xE0E0E0)),
                                           IntegerEntry("TitleBarFontColor", Color(0x202020, 0xF0F0F0)),
                                           IntegerEntry("ToolBarButtonBackgroundColor", Color(0xE0C0A0, 0x605040)),
                                           IntegerEntry("ToolBarButtonDownBackgroundColor", Color(0xC0A080, 0x806050)),
                                           BooleanEntry("ButtonTransparentBool", 1),
                                           BooleanEntry("TitleBarButtonTransparentBool", 1)});
}

inline TGeneratedSkin LightSkin() {
  TGeneratedSkin Skin = DrawnSkin(200, true, true);
  AddValues(Skin, false);
  return Skin;
}

inline TGeneratedSkin DarkSkin() {
  TGeneratedSkin Skin = DrawnSkin(60, true, true);
  AddValues(Skin, true);
  return Skin;
}

// Border bitmaps and round corners at the top and bottom, no controls.
inline TGeneratedSkin BorderedSkin() {
  TGeneratedSkin Skin = DrawnSkin(130, false, true);
  Skin.Entries.insert(Skin.Entries.end(),
                      {IntegerEntry("FormRoundCornerInt", 12), IntegerEntry("FormBottomRoundCornerInt", 8),
                       IntegerEntry("FormBackgroundColor", 0xE8E8E8)});
  return Skin;
}

inline TGeneratedSkin ColoursOnlySkin() {
  TGeneratedSkin Skin;
  AddValues(Skin, false);
  return Skin;
}

}  // namespace skinfiles

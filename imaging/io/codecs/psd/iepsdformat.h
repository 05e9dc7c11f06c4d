// The layout of a PSD document that its reader and writer share.
#pragma once

#include <cstdint>

#include "iebitmap.h"

namespace psd {

constexpr std::int32_t HeaderSize = 26;
// Colour mode data of exactly this length is the indexed-colour table.
constexpr std::uint32_t ColorTableSize = 768;
constexpr std::uint32_t ThumbnailHeaderSize = 28;
// The resolution of a document without a resolution resource.
constexpr std::int32_t DefaultDpi = 96;

enum TColorMode : std::uint16_t {
  BitmapMode = 0,
  GreyMode = 1,
  IndexedMode = 2,
  RGBMode = 3,
  CMYKMode = 4,
  DuotoneMode = 8,
  LabMode = 9,
};

enum TCompression : std::uint16_t { Raw = 0, PackBits = 1 };

enum TResourceId : std::uint16_t {
  ResolutionResource = 1005,
  IptcResource = 1028,
  ThumbnailResource = 1036,
  IccResource = 1039,
  TransparentIndexResource = 1047,
  XmpResource = 1060,
};

constexpr std::int16_t AlphaChannel = -1;
constexpr std::int16_t UserMaskChannel = -2;
constexpr std::uint8_t HiddenFlag = 2;
// A layer mask block with its rectangle, default colour and flags.
constexpr std::uint32_t MaskBlockSize = 20;
// A layer record without channels: rectangle, channel count, blend mode,
// opacity, clipping, flags, filler and the extra data length.
constexpr std::uint64_t MinLayerRecordSize = 34;
// A channel's id and data length in a layer record.
constexpr std::uint64_t ChannelInfoSize = 6;

struct THeader {
  bool Signature = false;
  std::uint16_t Version = 0;
  std::uint16_t Channels = 0;
  std::uint32_t Height = 0;
  std::uint32_t Width = 0;
  std::uint16_t Depth = 0;
  std::uint16_t Mode = 0;

  bool Valid() const {
    return Signature && Version == 1 && Channels >= 1 && Channels <= 24 && Depth >= 1 && Depth <= 16 && Mode < 10;
  }
};

struct TChannelInfo {
  std::int16_t Id;
  std::uint32_t Length;
};

// The bitmap of a document's depth and colour mode: its pixel format
// (ieNoFormat when there is none), its colour channels and whether a
// further channel is its alpha.
struct TFormat {
  TIEBitmapPixelFormat PixelFormat = ieNoFormat;
  std::int32_t ColorChannels = 0;
  bool HasAlpha = false;
};

inline TFormat FormatOf(std::uint16_t Depth, std::uint16_t Mode) {
  if (Depth == 1) return Mode == BitmapMode ? TFormat{ie1g, 1, false} : TFormat{};
  if (Depth != 8 && Depth != 16) return {};
  const bool Wide = Depth == 16;
  switch (Mode) {
    case GreyMode:
    case DuotoneMode: return {Wide ? ieGray16 : ie8g, 1, true};
    case IndexedMode: return Wide ? TFormat{} : TFormat{ie8p, 1, false};
    case RGBMode: return {Wide ? ieRGB48 : ie24RGB, 3, true};
    case CMYKMode: return {ieCMYK, 4, true};
    case LabMode: return {ieCIELab, 3, true};
    default: return {};
  }
}

}  // namespace psd

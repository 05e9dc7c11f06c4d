// The layout of a Targa file that its reader and writer share: the header,
// the version 2.0 footer and the extension area.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

class TIEByteReader;
class TIOParamsVals;

namespace tga {

constexpr std::int32_t HeaderSize = 18;
// The colour map entries that 8-bit pixels index.
constexpr std::int32_t PaletteSize = 256;
constexpr std::int32_t FooterSize = 26;
constexpr std::int32_t ExtensionSize = 495;
// The footer's signature, followed by a zero byte.
constexpr std::string_view Signature = "TRUEVISION-XFILE.";

// Header fields by offset.
constexpr std::int32_t IdLengthAt = 0;
constexpr std::int32_t ColorMapTypeAt = 1;
constexpr std::int32_t ImageTypeAt = 2;
constexpr std::int32_t MapFirstAt = 3;
constexpr std::int32_t MapLengthAt = 5;
constexpr std::int32_t MapEntrySizeAt = 7;
constexpr std::int32_t XOriginAt = 8;
constexpr std::int32_t YOriginAt = 10;
constexpr std::int32_t WidthAt = 12;
constexpr std::int32_t HeightAt = 14;
constexpr std::int32_t DepthAt = 16;
constexpr std::int32_t DescriptorAt = 17;

// Image types; run-length coding adds RunLengthType.
constexpr std::uint8_t ColorMappedType = 1;
constexpr std::uint8_t TrueColorType = 2;
constexpr std::uint8_t GreyType = 3;
constexpr std::uint8_t RunLengthType = 8;

// Descriptor bits.
constexpr std::uint8_t RightToLeft = 0x10;
constexpr std::uint8_t TopToBottom = 0x20;
constexpr std::uint8_t EightAlphaBits = 0x08;

// Whether the reader takes the image type and the pixel depth.
constexpr bool KnownImageType(std::uint8_t Type) {
  const std::uint8_t Plain = Type & ~RunLengthType;
  return Plain >= ColorMappedType && Plain <= GreyType;
}
constexpr bool KnownDepth(std::uint8_t Depth) {
  return Depth == 1 || Depth == 4 || Depth == 8 || Depth == 16 || Depth == 24 || Depth == 32;
}

// Resets the extension fields of Params, then, when the window (the whole
// file from its header on) ends with a version 2.0 footer whose extension area
// lies inside it, reads author, date, job name, key colour, aspect ratio and
// gamma from it.
void ReadExtensionArea(TIEByteReader& File, TIOParamsVals& Params);
// The extension area of Params' fields.
std::array<std::uint8_t, ExtensionSize> BuildExtensionArea(const TIOParamsVals& Params);
// The footer naming the extension area at ExtensionOffset.
std::array<std::uint8_t, FooterSize> BuildFooter(std::uint32_t ExtensionOffset);

}  // namespace tga

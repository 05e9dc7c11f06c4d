// ConvertPixelRow: one row between bit depths, for writers of formats whose
// depths differ from the bitmap's.
#include <cstring>

#include "ienearest.h"
#include "iequantizer.h"

namespace {

std::int32_t WrittenRowLength(std::uint16_t DestBits, std::int32_t Count) {
  switch (DestBits) {
    case 1: return (Count + 7) / 8;
    case 4: return (Count + 1) / 2;
    case 8: return Count;
    case 24: return Count * 3;
    default: return 0;
  }
}

std::uint8_t Nibble(const std::uint8_t* Row, std::int32_t Index) {
  return static_cast<std::uint8_t>(Index % 2 == 0 ? Row[Index / 2] >> 4 : Row[Index / 2] & 0x0F);
}

// Replaces one nibble and keeps the other: a caller that did not clear the row
// still gets clean pixels, and the low nibble after an odd count stays as it was.
void SetNibble(std::uint8_t* Row, std::int32_t Index, std::uint32_t Value) {
  std::uint8_t& Byte = Row[Index / 2];
  Byte = Index % 2 == 0 ? static_cast<std::uint8_t>((Byte & 0x0F) | ((Value & 0x0F) << 4))
                        : static_cast<std::uint8_t>((Byte & 0xF0) | (Value & 0x0F));
}

// An index past the palette's end reads as black instead of past the array.
TIEColorBGR PaletteEntry(std::span<const TIEColorBGR> Palette, std::uint32_t Index) {
  return Index < Palette.size() ? Palette[Index] : TIEColorBGR{0, 0, 0};
}

template <typename TIndexOf>
void ExpandThroughPalette(std::uint8_t* Dest, std::int32_t Count, std::span<const TIEColorBGR> Palette,
                          TIndexOf IndexOf) {
  for (std::int32_t I = 0; I < Count; ++I) {
    const TIEColorBGR Color = PaletteEntry(Palette, IndexOf(I));
    std::memcpy(Dest + static_cast<std::ptrdiff_t>(I) * 3, &Color, 3);
  }
}

std::int32_t QuantizedIndex(const std::uint8_t* Source, std::int32_t Index, const TIEQuantizer& Quantizer) {
  const std::uint8_t* Pixel = Source + static_cast<std::ptrdiff_t>(Index) * 3;
  return Quantizer.ColorIndex(MakeColorBGR(Pixel[2], Pixel[1], Pixel[0]));
}

constexpr std::uint32_t DepthPair(std::uint32_t SourceBits, std::uint32_t DestBits) {
  return SourceBits << 16 | DestBits;
}

// Converts one pair of depths; false when the pair is not one that converts.
bool ConvertRow(const std::uint8_t* Source, std::uint8_t* Dest, std::uint16_t SourceBits, std::uint16_t DestBits,
                std::int32_t Count, std::span<const TIEColorBGR> Palette, const TIEQuantizer* Quantizer) {
  const auto Bit = [Source](std::int32_t I) -> std::uint32_t { return GetRowBit(Source, I) != 0 ? 1 : 0; };
  const auto NibbleAt = [Source](std::int32_t I) -> std::uint32_t { return Nibble(Source, I); };
  const auto Byte = [Source](std::int32_t I) -> std::uint32_t { return Source[I]; };
  const std::int32_t Length = WrittenRowLength(DestBits, Count);
  switch (DepthPair(SourceBits, DestBits)) {
    case DepthPair(1, 1):
    case DepthPair(4, 4):
    case DepthPair(8, 8):
    case DepthPair(24, 24): std::memmove(Dest, Source, static_cast<std::size_t>(Length)); return true;
    case DepthPair(1, 4):
      for (std::int32_t I = 0; I < Count; ++I) SetNibble(Dest, I, Bit(I));
      return true;
    case DepthPair(1, 8):
      for (std::int32_t I = 0; I < Count; ++I) Dest[I] = static_cast<std::uint8_t>(Bit(I));
      return true;
    case DepthPair(1, 24): ExpandThroughPalette(Dest, Count, Palette, Bit); return true;
    case DepthPair(4, 8):
      for (std::int32_t I = 0; I < Count; ++I) Dest[I] = Nibble(Source, I);
      return true;
    case DepthPair(4, 24): ExpandThroughPalette(Dest, Count, Palette, NibbleAt); return true;
    case DepthPair(8, 1):
      std::memset(Dest, 0, static_cast<std::size_t>(Length));
      for (std::int32_t I = 0; I < Count; ++I) {
        if (Source[I] != 0) SetRowBit(Dest, I, true);
      }
      return true;
    case DepthPair(8, 24): ExpandThroughPalette(Dest, Count, Palette, Byte); return true;
    case DepthPair(24, 4):
    case DepthPair(24, 8):
      if (Quantizer == nullptr) return false;
      for (std::int32_t I = 0; I < Count; ++I) {
        const std::int32_t Index = QuantizedIndex(Source, I, *Quantizer);
        if (DestBits == 4) {
          SetNibble(Dest, I, static_cast<std::uint32_t>(Index));
        } else {
          Dest[I] = static_cast<std::uint8_t>(Index);
        }
      }
      return true;
    case DepthPair(32, 24):
      for (std::int32_t I = 0; I < Count; ++I) std::memcpy(Dest + I * 3, Source + I * 4, 3);
      return true;
    default: return false;
  }
}

}  // namespace

std::int32_t ConvertPixelRow(const void* Source, void* Dest, std::uint16_t SourceBits, std::uint16_t DestBits,
                             std::uint16_t Count, std::span<const TIEColorBGR> Palette, const TIEQuantizer* Quantizer) {
  const bool Converted = ConvertRow(static_cast<const std::uint8_t*>(Source), static_cast<std::uint8_t*>(Dest),
                                    SourceBits, DestBits, Count, Palette, Quantizer);
  // A row that was not written must not be taken for one by the caller.
  return Converted ? WrittenRowLength(DestBits, Count) : 0;
}

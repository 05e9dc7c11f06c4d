// The layout of a PCX image that its reader and writer share: the header
// fields and the run-length coding of a plane line.
#pragma once

#include <cstdint>
#include <vector>

class TIEByteReader;

namespace pcx {

constexpr std::int32_t HeaderSize = 128;
constexpr std::uint8_t Manufacturer = 10;
// The marker byte before the 256-colour palette at the end of 8-bit files.
constexpr std::uint8_t PaletteMarker = 12;
constexpr std::int32_t PaletteBytes = 768;
constexpr std::int32_t HeaderPaletteEntries = 16;

// Header fields by offset.
constexpr std::int32_t ManufacturerAt = 0;
constexpr std::int32_t VersionAt = 1;
constexpr std::int32_t EncodingAt = 2;
constexpr std::int32_t BitsPerPixelAt = 3;
constexpr std::int32_t XMinAt = 4;
constexpr std::int32_t YMinAt = 6;
constexpr std::int32_t XMaxAt = 8;
constexpr std::int32_t YMaxAt = 10;
constexpr std::int32_t HorzResolutionAt = 12;
constexpr std::int32_t VertResolutionAt = 14;
constexpr std::int32_t PaletteAt = 16;
constexpr std::int32_t PlanesAt = 65;
constexpr std::int32_t BytesPerLineAt = 66;
constexpr std::int32_t PaletteInfoAt = 68;

// A code byte of 0xC0 or more is a run of its low 6 bits' count.
constexpr std::uint8_t RunFlag = 0xC0;
constexpr std::int32_t MaxRunLength = 63;

// Plane lines of the image data in turn, raw or run-length coded; a run that
// passes the end of a line goes on in the next one.
class TLineDecoder {
 public:
  TLineDecoder(TIEByteReader& Data, bool RunLength) : FData(Data), FRunLength(RunLength) {}

  // Fills Count bytes of Line; bytes that the data no longer holds become 0.
  void DecodeLine(std::uint8_t* Line, std::int32_t Count);

 private:
  TIEByteReader& FData;
  bool FRunLength;
  std::int32_t FRunLeft = 0;
  std::uint8_t FRunValue = 0;
};

// Codes the Count values at Source[Offset + Stride x i] and appends them to
// Out, with a 0 byte after an odd count (lines have an even length); answers
// the bytes appended.
std::int32_t EncodeLine(std::vector<std::uint8_t>& Out, const std::uint8_t* Source, std::int32_t Count,
                        std::int32_t Stride, std::int32_t Offset);

}  // namespace pcx

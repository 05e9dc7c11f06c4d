// TIFF directory entries and the reading of an IFD's entries and values, as
// the TIFF reader, the EXIF block and the maker-note store share them.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "ieabortflag.h"

class TIEByteReader;
class TStream;

// Field type codes 0 to 12 are known; bytes per value of each.
constexpr std::uint16_t TiffMaxTypeCode = 12;
constexpr std::array<std::uint8_t, TiffMaxTypeCode + 1> TiffTypeSizes = {1, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};
constexpr std::uint16_t TiffTypeByte = 1;
constexpr std::uint16_t TiffTypeAscii = 2;
constexpr std::uint16_t TiffTypeShort = 3;
constexpr std::uint16_t TiffTypeLong = 4;
constexpr std::uint16_t TiffTypeRational = 5;
constexpr std::uint16_t TiffTypeSByte = 6;
constexpr std::uint16_t TiffTypeUndefined = 7;
constexpr std::uint16_t TiffTypeSShort = 8;
constexpr std::uint16_t TiffTypeSLong = 9;
constexpr std::uint16_t TiffTypeSRational = 10;
constexpr std::uint16_t TiffTypeFloat = 11;
constexpr std::uint16_t TiffTypeDouble = 12;

// Compression codes of tag 259.
constexpr std::uint16_t TiffCompressionNone = 1;
constexpr std::uint16_t TiffCompressionCcittRle = 2;
constexpr std::uint16_t TiffCompressionCcittG3 = 3;
constexpr std::uint16_t TiffCompressionCcittG4 = 4;
constexpr std::uint16_t TiffCompressionLzw = 5;
constexpr std::uint16_t TiffCompressionOldJpeg = 6;
constexpr std::uint16_t TiffCompressionJpeg = 7;
constexpr std::uint16_t TiffCompressionDeflate = 8;
constexpr std::uint16_t TiffCompressionPackBits = 32773;
constexpr std::uint16_t TiffCompressionAdobeDeflate = 32946;
// A camera maker's own code: Huffman-coded raw sensor data.
constexpr std::uint16_t TiffCompressionNikonRaw = 34713;

// Photometric interpretations of tag 262.
constexpr std::uint16_t TiffPhotometricMinIsWhite = 0;
constexpr std::uint16_t TiffPhotometricMinIsBlack = 1;
constexpr std::uint16_t TiffPhotometricRGB = 2;
constexpr std::uint16_t TiffPhotometricPalette = 3;
constexpr std::uint16_t TiffPhotometricSeparated = 5;
constexpr std::uint16_t TiffPhotometricYCbCr = 6;
constexpr std::uint16_t TiffPhotometricCIELab = 8;

constexpr bool IsTiffTypeCode(std::uint16_t Type) { return Type <= TiffMaxTypeCode; }

// One directory entry, its fields in host order. For a big-endian file the
// four fields are taken as 16, 16, 32 and 32-bit numbers, so that a SHORT or
// BYTE held in the entry lands in the high half or top byte of ValueOffset.
struct TTiffTagEntry {
  std::uint16_t Tag = 0;
  std::uint16_t Type = 0;
  std::uint32_t Count = 0;
  std::uint32_t ValueOffset = 0;
};
constexpr std::int32_t TiffTagEntrySize = 12;

// Bytes of the entry's value (count × type size) for a known type code.
constexpr std::uint64_t TiffValueLength(const TTiffTagEntry& Entry) {
  return std::uint64_t{Entry.Count} * TiffTypeSizes[Entry.Type];
}

// Little-endian.
void WriteTiffUInt16(std::uint8_t* P, std::uint16_t Value);
void WriteTiffUInt32(std::uint8_t* P, std::uint32_t Value);

TTiffTagEntry DecodeTiffTagEntry(const std::uint8_t* Bytes, bool LittleEndian);
// The 12 bytes of the entry in little-endian order.
void EncodeTiffTagEntry(const TTiffTagEntry& Entry, std::uint8_t* Bytes);

// The entries a TIFF writer gathers for one IFD.
using TTiffTagList = std::vector<TTiffTagEntry>;

// One IFD being read: byte order, the stream (not owned), the position that
// offsets count from, and the IFD's entries.
struct TTiffIfdContext {
  bool LittleEndian = true;
  TStream* Stream = nullptr;
  std::int64_t Base = 0;
  std::vector<TTiffTagEntry> Entries;
};

// Count entries at the reader's position in its byte order; a window that
// ends early gives only the whole entries it holds.
std::vector<TTiffTagEntry> ReadTiffTagEntries(TIEByteReader& Reader, std::uint16_t Count);
// Replaces the context's entries by Count entries read at the stream's
// position; a stream that ends early gives only the whole entries it holds.
void ReadTiffIfdEntries(TTiffIfdContext& Context, std::uint16_t Count);
// The index of the first entry of that tag, or -1.
std::int32_t FindTiffTag(const TTiffIfdContext& Context, std::uint16_t Tag);
// Up to Count bytes at Base + Offset: only those the stream holds, none when
// the place lies at or past its end (or the stream ends before its size).
std::vector<std::uint8_t> ReadTiffBytes(const TTiffIfdContext& Context, std::uint32_t Offset, std::uint64_t Count);

// Values that do not fit an entry go to even positions: one zero byte when
// the position is odd (a short write sets Aborting).
void AlignTiffStream(TStream& Stream, TIEAbortFlag& Aborting);

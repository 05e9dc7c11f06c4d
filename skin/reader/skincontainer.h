// The skin container: one file of named bitmaps, integers and booleans. A
// 24-byte header (a magic text, its own length, a reserved word and the offset
// of the first record) leads to a chain of 77-byte records, each a name of up
// to 64 bytes, a type (0 bitmap, 1 integer, 2 boolean, others skipped), the
// offset and size of its data and the offset of the next record; the record
// whose next offset is 0 ends the chain and holds no entry. Little-endian,
// offsets from the file's start, records and data anywhere in any order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Where a bitmap entry's file bytes lie in the container.
struct TSkinBitmapEntry {
  std::string Name;
  std::uint32_t Offset;
  std::uint32_t Size;
};

// A container's entries in chain order. The integers and booleans are texts
// of the form name=value, the value in decimal (a boolean's stored byte,
// 0 to 255). Bitmap entries point into Bytes, the whole container, so that
// entries sharing their data share it in memory too.
struct TSkinTables {
  std::vector<std::uint8_t> Bytes;
  std::vector<TSkinBitmapEntry> Bitmaps;
  std::vector<std::string> Integers;
  std::vector<std::string> Booleans;
};

// A skin is some hundred kilobytes; containers beyond these are refused
// before they are read, and chains beyond this many records are refused as
// they are followed, so that no container holds memory out of proportion to
// a skin.
constexpr std::int64_t MaxSkinContainerBytes = std::int64_t{64} << 20;
constexpr std::uint32_t MaxSkinContainerRecords = 65536;

// Reads the entries of a whole container. Raises EReadError "Stream read
// error" when the header, a record or an entry's data lies past the end of
// Bytes, and EReadError naming the fault when the chain loops or holds more
// than MaxSkinContainerRecords records. An integer entry is read from the
// first 4 bytes of its data and a boolean from the first byte; one whose data
// is shorter is left out. The header's length field is not read.
TSkinTables ReadSkinContainer(std::vector<std::uint8_t> Bytes);

#include "icofilt.h"

#include "iebytereader.h"
#include "streamprobe.h"

namespace {

constexpr std::uint16_t IconResource = 1;
constexpr std::uint16_t CursorResource = 2;

bool IsIconDirectory(TStream& Stream, std::uint16_t ResourceType) {
  constexpr std::int64_t HeaderSize = 6;
  constexpr std::int64_t EntrySize = 16;
  // The directory, one entry and a little of an image.
  constexpr std::int64_t ShortestFile = 23;
  TStreamPositionKeeper Keeper(Stream);
  TIEByteReader Directory(Stream, true);
  if (Directory.Size() < ShortestFile) return false;
  const std::uint16_t Reserved = Directory.ReadUInt16();
  const std::uint16_t Type = Directory.ReadUInt16();
  const std::uint16_t Count = Directory.ReadUInt16();
  if (Reserved != 0 || Type != ResourceType || Count == 0) return false;
  std::int64_t EntryEnd = HeaderSize;
  for (std::uint16_t Index = 0; Index < Count; ++Index) {
    // The width, the height and the colour count.
    Directory.Skip(3);
    const std::uint8_t EntryReserved = Directory.ReadUInt8();
    // The planes or hot spot.
    Directory.Skip(4);
    const std::uint32_t ImageBytes = Directory.ReadUInt32();
    const std::uint32_t ImageOffset = Directory.ReadUInt32();
    if (Directory.Failed()) return false;
    EntryEnd += EntrySize;
    // Offsets count from the start of the directory.
    if (EntryReserved != 0 || ImageBytes == 0 || ImageOffset < EntryEnd) return false;
  }
  return true;
}

}  // namespace

bool IsIcoStream(TStream& Stream) { return IsIconDirectory(Stream, IconResource); }

bool IsCurStream(TStream& Stream) { return IsIconDirectory(Stream, CursorResource); }

#include "icofilt.h"

#include "streamprobe.h"

namespace {

constexpr std::uint16_t IconResource = 1;
constexpr std::uint16_t CursorResource = 2;

bool IsIconDirectory(TStream& Stream, std::uint16_t ResourceType) {
  constexpr std::int32_t HeaderSize = 6;
  constexpr std::int32_t EntrySize = 16;
  TStreamPositionKeeper Keeper(Stream);
  if (BytesLeft(Stream) < 23) return false;
  std::uint8_t Header[HeaderSize];
  if (!ReadExactly(Stream, Header, HeaderSize)) return false;
  const std::uint16_t Count = GetLE16(Header + 4);
  if (GetLE16(Header) != 0 || GetLE16(Header + 2) != ResourceType || Count == 0) return false;
  std::int64_t EntryEnd = HeaderSize;
  for (std::uint16_t Index = 0; Index < Count; ++Index) {
    std::uint8_t Entry[EntrySize];
    if (!ReadExactly(Stream, Entry, EntrySize)) return false;
    EntryEnd += EntrySize;
    // Offsets count from the start of the directory.
    if (Entry[3] != 0 || GetLE32(Entry + 8) == 0 || GetLE32(Entry + 12) < EntryEnd) return false;
  }
  return true;
}

}  // namespace

bool IsIcoStream(TStream& Stream) { return IsIconDirectory(Stream, IconResource); }

bool IsCurStream(TStream& Stream) { return IsIconDirectory(Stream, CursorResource); }

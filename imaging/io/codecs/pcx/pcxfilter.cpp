#include "pcxfilter.h"

#include <algorithm>

#include "streamprobe.h"

std::vector<std::uint32_t> ReadDcxPageTable(TStream& Stream) {
  constexpr std::size_t MaxPages = 1024;
  std::vector<std::uint32_t> Offsets;
  std::uint8_t Item[4];
  while (Offsets.size() < MaxPages && ReadExactly(Stream, Item, sizeof(Item))) {
    const std::uint32_t Offset = GetLE32(Item);
    if (Offset == 0) break;
    Offsets.push_back(Offset);
  }
  return Offsets;
}

bool IsDcxStream(TStream& Stream) {
  constexpr std::uint32_t DcxMagic = 0x3ADE68B1;
  TStreamPositionKeeper Keeper(Stream);
  std::uint8_t Magic[4];
  if (!ReadExactly(Stream, Magic, sizeof(Magic)) || GetLE32(Magic) != DcxMagic) return false;
  const std::vector<std::uint32_t> Offsets = ReadDcxPageTable(Stream);
  const std::int64_t Size = Stream.Size();
  return std::all_of(Offsets.begin(), Offsets.end(), [Size](std::uint32_t Offset) { return Offset < Size; });
}

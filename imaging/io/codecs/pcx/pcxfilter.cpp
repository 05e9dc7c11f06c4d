/*
 * Recognises a DCX container by its magic and by a page table whose offsets all fall inside the
 * stream.
 */
#include "pcxfilter.h"

#include <algorithm>

#include "iebytereader.h"
#include "streamprobe.h"

std::vector<std::uint32_t> ReadDcxPageTable(TIEByteReader& Table) {
  constexpr std::size_t MaxPages = 1024;
  std::vector<std::uint32_t> Offsets;
  while (Offsets.size() < MaxPages && Table.CanRead(4)) {
    const std::uint32_t Offset = Table.ReadUInt32LE();
    if (Offset == 0) break;
    Offsets.push_back(Offset);
  }
  return Offsets;
}

bool IsDcxStream(TStream& Stream) {
  constexpr std::uint32_t DcxMagic = 0x3ADE68B1;
  TStreamPositionKeeper Keeper(Stream);
  TIEByteReader File(Stream, true);
  if (File.ReadUInt32() != DcxMagic || File.Failed()) return false;
  const std::vector<std::uint32_t> Offsets = ReadDcxPageTable(File);
  const std::int64_t Size = Stream.Size();
  // An empty table passes, since all_of is true for an empty range. The comparison is done in 64
  // bits.
  return std::all_of(Offsets.begin(), Offsets.end(), [Size](std::uint32_t Offset) { return Offset < Size; });
}

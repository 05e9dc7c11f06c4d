/*
 * Walks a chain of TIFF directories by following each next offset, loading the entries of one and
 * counting along the way. Tag lookups then work on the entries left in the context, so a directory
 * must be loaded before GetTiffTagInt is called.
 */
#include "tiffifd.h"

#include <unordered_set>

#include "stream.h"
#include "streamprobe.h"

bool ReadTiffIfd(std::int32_t Index, std::int32_t FirstOffset, TTiffIfdContext& Context, std::int32_t& Count) {
  TStream& Stream = *Context.Stream;
  Count = 0;
  Context.Entries.clear();
  bool Loaded = false;
  const std::int64_t Size = Stream.Size();
  std::unordered_set<std::int32_t> Visited;
  std::int32_t Offset = FirstOffset;
  while (Offset != 0 && Count < MaxTiffIfdChain) {
    const std::int64_t Where = Context.Base + Offset;
    if (Offset < 0 || Where >= Size || Stream.Seek(Where, soBeginning) != Where) break;
    Visited.insert(Offset);
    std::uint8_t Word[4];
    if (!ReadExactly(Stream, Word, 2)) break;
    const std::uint16_t EntryCount = ReadTiffUInt16(Word, Context.LittleEndian);
    if (EntryCount == 0) break;
    // The walk goes on after the load, because Count needs the rest of the chain.
    if (Count == Index) {
      ReadTiffIfdEntries(Context, EntryCount);
      Loaded = true;
    }
    // The absolute position makes the next pointer reachable whether or not the entries were read.
    Stream.SetPosition(Where + 2 + std::int64_t{EntryCount} * TiffTagEntrySize);
    if (Stream.Position() >= Size || !ReadExactly(Stream, Word, 4)) break;
    std::int32_t Next = static_cast<std::int32_t>(ReadTiffUInt32(Word, Context.LittleEndian));
    // Visited stops a chain that loops back. Offsets of 2 GiB or more turn negative in the cast
    // and end the chain here too.
    if (Next < 8 || Context.Base + Next >= Size || Visited.count(Next) != 0) Next = 0;
    ++Count;
    Offset = Next;
  }
  return Loaded;
}

std::int32_t GetTiffTagInt(const TTiffIfdContext& Context, std::uint16_t Tag, std::int32_t Default) {
  const std::int32_t Index = FindTiffTag(Context, Tag);
  if (Index < 0) return Default;
  const TTiffTagEntry& Entry = Context.Entries[static_cast<std::size_t>(Index)];
  const std::uint32_t Field = Entry.ValueOffset;
  switch (Entry.Type) {
    // Short values are left-aligned in the field: a big-endian 3 is stored as 00 03 00 00, read as
    // 0x00030000, and shifted down to 3.
    case TiffTypeShort: return static_cast<std::int32_t>(Context.LittleEndian ? Field & 0xFFFF : Field >> 16);
    case TiffTypeByte: return static_cast<std::int32_t>(Context.LittleEndian ? Field & 0xFF : Field >> 24);
    default: return static_cast<std::int32_t>(Field);
  }
}

/*
 * Turns the bytes of TIFF directories into numbers and tag entries and back, and fetches the data
 * that entries point to. Reading follows the byte order given by the caller or the context, while
 * writing is little-endian throughout. Counts and offsets from the file are cut to what the stream
 * still holds before memory is taken, so a truncated file gives fewer entries or bytes instead of
 * an error.
 */
#include "ietifftags.h"

#include <algorithm>

#include "iestreams.h"
#include "stream.h"

std::uint16_t ReadTiffUInt16(const std::uint8_t* P, bool LittleEndian) {
  // Bytes 01 02 give 0x0201 in little-endian order and 0x0102 in big-endian order.
  return static_cast<std::uint16_t>(LittleEndian ? P[0] | (P[1] << 8) : (P[0] << 8) | P[1]);
}

std::uint32_t ReadTiffUInt32(const std::uint8_t* P, bool LittleEndian) {
  // Both halves are widened to unsigned 32 bits first; a 16-bit value would be promoted to int,
  // and the shift by 16 could reach its sign bit.
  const std::uint32_t First = ReadTiffUInt16(P, LittleEndian);
  const std::uint32_t Second = ReadTiffUInt16(P + 2, LittleEndian);
  return LittleEndian ? First | (Second << 16) : (First << 16) | Second;
}

void WriteTiffUInt16(std::uint8_t* P, std::uint16_t Value) {
  P[0] = static_cast<std::uint8_t>(Value);
  P[1] = static_cast<std::uint8_t>(Value >> 8);
}

void WriteTiffUInt32(std::uint8_t* P, std::uint32_t Value) {
  WriteTiffUInt16(P, static_cast<std::uint16_t>(Value));
  WriteTiffUInt16(P + 2, static_cast<std::uint16_t>(Value >> 16));
}

// ValueOffset is decoded as one 32-bit number even when the entry holds a short value inline. In a
// big-endian file the bytes 00 05 00 00 become 0x00050000, so the value 5 sits in the upper half.
TTiffTagEntry DecodeTiffTagEntry(const std::uint8_t* Bytes, bool LittleEndian) {
  return TTiffTagEntry{ReadTiffUInt16(Bytes, LittleEndian), ReadTiffUInt16(Bytes + 2, LittleEndian),
                       ReadTiffUInt32(Bytes + 4, LittleEndian), ReadTiffUInt32(Bytes + 8, LittleEndian)};
}

void EncodeTiffTagEntry(const TTiffTagEntry& Entry, std::uint8_t* Bytes) {
  WriteTiffUInt16(Bytes, Entry.Tag);
  WriteTiffUInt16(Bytes + 2, Entry.Type);
  WriteTiffUInt32(Bytes + 4, Entry.Count);
  WriteTiffUInt32(Bytes + 8, Entry.ValueOffset);
}

// Reads from the stream's current position, which must already be at the first entry.
void ReadTiffIfdEntries(TTiffIfdContext& Context, std::uint16_t Count) {
  Context.Entries.clear();
  TStream& Stream = *Context.Stream;
  const std::int64_t Remaining = std::max<std::int64_t>(Stream.Size() - Stream.Position(), 0);
  // Memory only for the entries that are there, whatever Count says.
  const auto Whole = std::min<std::uint64_t>(Count, static_cast<std::uint64_t>(Remaining) / TiffTagEntrySize);
  std::vector<std::uint8_t> Bytes(static_cast<std::size_t>(Whole) * TiffTagEntrySize);
  const std::int32_t Read = Stream.Read(Bytes.data(), static_cast<std::int32_t>(Bytes.size()));
  // The bound drops an entry cut off by a short read, and a read that returns zero or less adds
  // none.
  for (std::int32_t At = 0; At + TiffTagEntrySize <= Read; At += TiffTagEntrySize) {
    Context.Entries.push_back(DecodeTiffTagEntry(Bytes.data() + At, Context.LittleEndian));
  }
}

// With duplicate tags the first entry in file order wins.
std::int32_t FindTiffTag(const TTiffIfdContext& Context, std::uint16_t Tag) {
  for (std::size_t I = 0; I < Context.Entries.size(); ++I) {
    if (Context.Entries[I].Tag == Tag) return static_cast<std::int32_t>(I);
  }
  return -1;
}

std::vector<std::uint8_t> ReadTiffBytes(const TTiffIfdContext& Context, std::uint32_t Offset, std::uint64_t Count) {
  TStream& Stream = *Context.Stream;
  // Offset counts from the context's Base, not from the start of the stream.
  const std::int64_t Start = Context.Base + Offset;
  const std::int64_t Size = Stream.Size();
  if (Start < 0 || Start >= Size) return {};
  const auto Available = std::min<std::uint64_t>(Count, static_cast<std::uint64_t>(Size - Start));
  std::vector<std::uint8_t> Bytes(static_cast<std::size_t>(Available));
  // The position is left after the bytes read and not restored, so a caller that was reading in
  // sequence must set it again.
  Stream.SetPosition(Start);
  std::size_t Done = 0;
  // A stream reads at most 2 GiB - 1 bytes per call.
  while (Done < Bytes.size()) {
    const auto Chunk = static_cast<std::int32_t>(std::min<std::size_t>(Bytes.size() - Done, 0x40000000));
    const std::int32_t Read = Stream.Read(Bytes.data() + Done, Chunk);
    if (Read <= 0) break;
    Done += static_cast<std::size_t>(Read);
  }
  // A read that stopped early leaves the result shorter than Count, which a caller sees only from
  // its size.
  Bytes.resize(Done);
  return Bytes;
}

// Pads to an even position with one zero byte: 7 becomes 8, and 8 stays.
void AlignTiffStream(TStream& Stream, TIEAbortFlag& Aborting) {
  if (Stream.Position() % 2 != 0) {
    const std::uint8_t Zero = 0;
    StreamWriteChecked(Stream, Aborting, &Zero, 1);
  }
}

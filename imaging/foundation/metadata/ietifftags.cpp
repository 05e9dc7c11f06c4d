/*
 * Turns 12-byte TIFF directory entries into records and back, and fetches the values they point
 * to. Reading goes through TIEByteReader, which applies the file's byte order, while the encoding
 * functions write little-endian. To look up a value, a caller places the context's stream behind
 * the entry count, runs ReadTiffIfdEntries, finds the entry with FindTiffTag and hands its offset
 * to ReadTiffBytes. Counts from the file are capped by what the stream holds before memory is set
 * aside.
 */
#include "ietifftags.h"

#include <algorithm>

#include "iebytereader.h"
#include "iestreams.h"
#include "stream.h"

void WriteTiffUInt16(std::uint8_t* P, std::uint16_t Value) {
  P[0] = static_cast<std::uint8_t>(Value);
  P[1] = static_cast<std::uint8_t>(Value >> 8);
}

// Low half first, so 0x11223344 becomes 44 33 22 11 whatever the host's byte order.
void WriteTiffUInt32(std::uint8_t* P, std::uint32_t Value) {
  WriteTiffUInt16(P, static_cast<std::uint16_t>(Value));
  WriteTiffUInt16(P + 2, static_cast<std::uint16_t>(Value >> 16));
}

namespace {

// Each read advances the reader, so the four must stay separate statements in this order.
TTiffTagEntry ReadTiffTagEntry(TIEByteReader& Reader) {
  TTiffTagEntry Entry;
  Entry.Tag = Reader.ReadUInt16();
  Entry.Type = Reader.ReadUInt16();
  Entry.Count = Reader.ReadUInt32();
  Entry.ValueOffset = Reader.ReadUInt32();
  return Entry;
}

}  // namespace

TTiffTagEntry DecodeTiffTagEntry(const std::uint8_t* Bytes, bool LittleEndian) {
  TIEByteReader Reader(Bytes, TiffTagEntrySize, LittleEndian);
  return ReadTiffTagEntry(Reader);
}

void EncodeTiffTagEntry(const TTiffTagEntry& Entry, std::uint8_t* Bytes) {
  WriteTiffUInt16(Bytes, Entry.Tag);
  WriteTiffUInt16(Bytes + 2, Entry.Type);
  WriteTiffUInt32(Bytes + 4, Entry.Count);
  WriteTiffUInt32(Bytes + 8, Entry.ValueOffset);
}

// With Count 10 and 30 bytes remaining, Whole is 30 / 12 = 2 and the last 6 bytes stay unread.
std::vector<TTiffTagEntry> ReadTiffTagEntries(TIEByteReader& Reader, std::uint16_t Count) {
  // Memory only for the entries that are there, whatever Count says.
  const auto Whole = std::min<std::int64_t>(Count, Reader.Remaining() / TiffTagEntrySize);
  std::vector<TTiffTagEntry> Entries;
  Entries.reserve(static_cast<std::size_t>(Whole));
  for (std::int64_t I = 0; I < Whole; ++I) {
    const TTiffTagEntry Entry = ReadTiffTagEntry(Reader);
    // A stream that ends before its size gives the entries read until then.
    if (Reader.Failed()) break;
    Entries.push_back(Entry);
  }
  return Entries;
}

void ReadTiffIfdEntries(TTiffIfdContext& Context, std::uint16_t Count) {
  TIEByteReader Reader(*Context.Stream, Context.LittleEndian);
  Context.Entries = ReadTiffTagEntries(Reader, Count);
}

// A linear scan, so the entries need not be sorted by tag.
std::int32_t FindTiffTag(const TTiffIfdContext& Context, std::uint16_t Tag) {
  for (std::size_t I = 0; I < Context.Entries.size(); ++I) {
    if (Context.Entries[I].Tag == Tag) return static_cast<std::int32_t>(I);
  }
  return -1;
}

std::vector<std::uint8_t> ReadTiffBytes(const TTiffIfdContext& Context, std::uint32_t Offset, std::uint64_t Count) {
  // Capped before the cast, since a larger Count would turn negative.
  const auto Length = static_cast<std::int64_t>(std::min<std::uint64_t>(Count, INT64_MAX));
  // The window holds what the stream has of the value, and its buffer no more.
  TIEByteReader Value(*Context.Stream, Context.Base + Offset, Length);
  std::vector<std::uint8_t> Bytes(static_cast<std::size_t>(Value.Size()));
  // A stream that ends before its size gives nothing.
  Bytes.resize(Value.ReadAvailable(Bytes.data(), Bytes.size()));
  return Bytes;
}

void AlignTiffStream(TStream& Stream, TIEAbortFlag& Aborting) {
  // Parity is that of the stream position, not of the distance from an IFD's base.
  if (Stream.Position() % 2 != 0) {
    const std::uint8_t Zero = 0;
    StreamWriteChecked(Stream, Aborting, &Zero, 1);
  }
}

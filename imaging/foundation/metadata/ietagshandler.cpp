/*
 * Carries a maker note from one TIFF structure to another through a store that holds the note as a
 * self-contained little-endian block. ReadTiffMakerNote copies the directory and the values it
 * points at into the store, with offsets counted from the store's start, and ParseTags builds the
 * entry list from those bytes. AddTiffMakerNoteTag filters that list, lays out a new block and
 * turns the offsets into positions in the output stream. Entry list and bytes must match, so
 * ParseTags has to follow a change of the bytes.
 */
#include "ietagshandler.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <vector>

#include "iebytereader.h"
#include "iestreams.h"

namespace {

constexpr std::size_t MaxDirectoryBytes = 2 + std::size_t{TiffTagEntrySize} * IEMaxMakerNoteEntries;
// Keeps directory and values together within a signed 32-bit size, which the write into the store
// takes.
constexpr std::int64_t MaxStoreValueBytes = std::numeric_limits<std::int32_t>::max() - MaxDirectoryBytes;

// The bytes of one value that a change of byte order reverses; bytes and
// texts keep their order, and a rational is two 32-bit numbers.
std::size_t ByteOrderUnit(std::uint16_t Type) {
  switch (Type) {
    case TiffTypeShort:
    case TiffTypeSShort: return 2;
    case TiffTypeLong:
    case TiffTypeRational:
    case TiffTypeSLong:
    case TiffTypeSRational:
    case TiffTypeFloat: return 4;
    case TiffTypeDouble: return 8;
    default: return 1;
  }
}

void BigToLittleEndian(std::uint8_t* Values, std::size_t Length, std::uint16_t Type) {
  const std::size_t Unit = ByteOrderUnit(Type);
  // A rational of 8 bytes is reversed as two groups of 4; bytes left over after the last whole
  // unit stay as they are.
  for (std::size_t At = 0; Unit > 1 && At + Unit <= Length; At += Unit) std::reverse(Values + At, Values + At + Unit);
}

std::size_t EvenSize(std::uint64_t Length) { return static_cast<std::size_t>((Length + 1) & ~std::uint64_t{1}); }

}  // namespace

TIETagsHandler::TIETagsHandler() { FContext.Stream = &FData; }

void TIETagsHandler::ParseTags() {
  FContext.Entries.clear();
  TIEByteReader Directory(DataBytes(), static_cast<std::size_t>(DataSize()));
  const std::uint16_t Count = Directory.ReadUInt16LE();
  if (Directory.Failed()) return;
  // The entries are read from the store's stream, after the count.
  FData.SetPosition(Directory.Position());
  ReadTiffIfdEntries(FContext, Count);
}

void TIETagsHandler::Clear() {
  FData.Clear();
  FContext.Entries.clear();
}

void TIETagsHandler::Assign(const TIETagsHandler& Source) {
  if (&Source == this) return;
  Clear();
  // Only the bytes are copied and the entries are parsed anew, so the context keeps pointing at
  // this store's own stream.
  FData.WriteBuffer(Source.DataBytes(), static_cast<std::int32_t>(Source.DataSize()));
  ParseTags();
}

// Store is emptied first and written only at the end, so a note that is absent or refused leaves
// it empty.
void ReadTiffMakerNote(const TTiffIfdContext& Context, std::uint16_t Tag, TIETagsHandler& Store) {
  Store.Clear();
  const std::int32_t NoteIndex = FindTiffTag(Context, Tag);
  if (NoteIndex < 0) return;
  const TTiffTagEntry& Note = Context.Entries[static_cast<std::size_t>(NoteIndex)];
  // Only the directory comes from the note's own bytes: the entries' values
  // are read where the entries point.
  const std::vector<std::uint8_t> Directory =
      ReadTiffBytes(Context, Note.ValueOffset, std::min<std::uint64_t>(Note.Count, MaxDirectoryBytes));
  TIEByteReader Entries(Directory, Context.LittleEndian);
  const std::uint16_t EntryCount = Entries.ReadUInt16();
  if (Entries.Failed() || EntryCount > IEMaxMakerNoteEntries || !Entries.CanRead(EntryCount, TiffTagEntrySize)) return;
  const std::size_t DirectorySize = 2 + std::size_t{TiffTagEntrySize} * EntryCount;

  const std::int64_t FileSize = Context.Stream->Size();
  // The values of a note cannot take more room than the note itself, and the
  // store is one memory stream.
  const std::int64_t NoteBytes =
      std::min<std::int64_t>({Note.Count, FileSize - (Context.Base + Note.ValueOffset), MaxStoreValueBytes});
  // The count stays EntryCount even when entries are skipped. Kept entries are packed to the front
  // and unused slots stay zero: with 5 entries and 2 skipped, the directory's last 24 bytes are
  // zero, which AddTiffMakerNoteTag drops as type 0.
  std::vector<std::uint8_t> Image(DirectorySize, 0);
  WriteTiffUInt16(Image.data(), EntryCount);
  std::size_t NextEntry = 2;
  std::int64_t ValueBytes = 0;
  for (std::size_t I = 0; I < EntryCount; ++I) {
    std::uint8_t Raw[TiffTagEntrySize];
    Entries.ReadBytes(Raw, sizeof(Raw));
    TTiffTagEntry Entry = DecodeTiffTagEntry(Raw, Context.LittleEndian);
    // A type we cannot size makes the whole note unreadable.
    if (!IsTiffTypeCode(Entry.Type)) return;
    const auto Length = static_cast<std::int64_t>(TiffValueLength(Entry));
    std::array<std::uint8_t, 4> Field;
    std::memcpy(Field.data(), Raw + 8, Field.size());
    const bool FieldIsZero = Entry.ValueOffset == 0;
    if (FieldIsZero || Entry.Count >= FileSize) continue;
    if (Length > 4) {
      const std::int64_t End = Context.Base + Entry.ValueOffset + Length;
      // Each value counts against the note's size, even when entries share bytes, so overlapping
      // offsets cannot inflate the store: in a 1000-byte note, a second 600-byte value is skipped.
      if (End > FileSize || ValueBytes + Length > NoteBytes) continue;
      std::vector<std::uint8_t> Values = ReadTiffBytes(Context, Entry.ValueOffset, static_cast<std::uint64_t>(Length));
      if (static_cast<std::int64_t>(Values.size()) != Length) continue;
      if (!Context.LittleEndian) BigToLittleEndian(Values.data(), Values.size(), Entry.Type);
      // The value goes to the current end of the image: with 3 entries the directory takes 38
      // bytes, so the first long value gets offset 38.
      Entry.ValueOffset = static_cast<std::uint32_t>(Image.size());
      Image.insert(Image.end(), Values.begin(), Values.end());
      ValueBytes += Length;
    } else {
      // Only the bytes in use are swapped: a big-endian short stored as 00 05 00 00 becomes 05 00
      // 00 00, which reads as 5.
      if (!Context.LittleEndian) BigToLittleEndian(Field.data(), static_cast<std::size_t>(Length), Entry.Type);
      Entry.ValueOffset = Get32(Field.data(), true);
    }
    EncodeTiffTagEntry(Entry, Image.data() + NextEntry);
    NextEntry += TiffTagEntrySize;
  }
  Store.Data().WriteBuffer(Image.data(), static_cast<std::int32_t>(Image.size()));
  Store.ParseTags();
}

void AddTiffMakerNoteTag(TTiffTagList& TagList, TStream& Stream, std::uint16_t Tag, std::int32_t SizeLimit,
                         std::span<const std::uint16_t> OffsetTags, TIEAbortFlag& Aborting,
                         const TIETagsHandler& Store) {
  if (Store.DataSize() < TiffTagEntrySize) return;
  TTiffTagList Kept;
  for (const TTiffTagEntry& Entry : Store.Context().Entries) {
    if (Entry.Type != 0 && IsTiffTypeCode(Entry.Type) &&
        static_cast<std::int64_t>(TiffValueLength(Entry)) < SizeLimit &&
        std::find(OffsetTags.begin(), OffsetTags.end(), Entry.Tag) == OffsetTags.end()) {
      Kept.push_back(Entry);
    }
  }
  if (Kept.empty()) return;
  // This sum must count just as the filling loop below does, since that loop copies into a buffer
  // of this size.
  std::uint64_t BlockSize = 2 + std::uint64_t{TiffTagEntrySize} * Kept.size();
  for (const TTiffTagEntry& Entry : Kept) {
    if (TiffValueLength(Entry) > 4) BlockSize += EvenSize(TiffValueLength(Entry));
  }
  if (BlockSize > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
    Aborting = true;
    return;
  }

  AlignTiffStream(Stream, Aborting);
  // Taken after the alignment, because the value offsets and the new tag both build on it.
  const std::int64_t Position = Stream.Position();
  std::vector<std::uint8_t> Block(static_cast<std::size_t>(BlockSize), 0);
  WriteTiffUInt16(Block.data(), static_cast<std::uint16_t>(Kept.size()));
  std::size_t NextEntry = 2;
  std::size_t NextValue = 2 + std::size_t{TiffTagEntrySize} * Kept.size();
  for (TTiffTagEntry Entry : Kept) {
    const std::uint64_t Length = TiffValueLength(Entry);
    if (Length > 4) {
      // Values missing from the store are written as zero bytes.
      if (Entry.ValueOffset + Length <= static_cast<std::uint64_t>(Store.DataSize())) {
        std::memcpy(Block.data() + NextValue, Store.DataBytes() + Entry.ValueOffset, static_cast<std::size_t>(Length));
      }
      // Offsets count from the start of the stream: at Position 1000 with 2 kept entries, the
      // first long value goes to 1026; if it has 5 bytes it takes 6, and the next goes to 1032.
      Entry.ValueOffset = static_cast<std::uint32_t>(Position + static_cast<std::int64_t>(NextValue));
      NextValue += EvenSize(Length);
    }
    EncodeTiffTagEntry(Entry, Block.data() + NextEntry);
    NextEntry += TiffTagEntrySize;
  }
  TagList.push_back(TTiffTagEntry{Tag, TiffTypeUndefined, static_cast<std::uint32_t>(BlockSize),
                                  static_cast<std::uint32_t>(Position)});
  StreamWriteChecked(Stream, Aborting, Block.data(), static_cast<std::int32_t>(BlockSize));
}

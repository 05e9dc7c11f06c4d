/*
 * Checks how TIFF maker notes are read into a store, written out from it and read back. Most tests
 * build a small TIFF file in memory around a list of entries, in either byte order, read its note
 * through an IFD context, and then inspect the store's raw bytes and the entries parsed from them.
 * Writing tests start from such a store and check the bytes and the tag added for them. The last
 * part takes the notes out of real JPEG files by walking from the EXIF block through its IFDs, and
 * compares them with known listings.
 */
#include "ietagshandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "iebytereader.h"
#include "iestreams.h"
#include "imaging/testbytes.h"
#include "memorystream.h"
#include "stream.h"
#include "testdata.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

constexpr std::uint16_t MakerNoteTag = 37500;

// Numbers of Size bytes each in a byte order.
TBytes Numbers(std::initializer_list<std::uint32_t> Values, int Size, bool LittleEndian) {
  TBytes Result;
  for (const std::uint32_t V : Values) {
    for (int I = 0; I < Size; ++I) {
      // The low byte comes first in little-endian order and last in big-endian: 0x1234 in two
      // bytes becomes 34 12 or 12 34. Bits beyond Size bytes are dropped.
      const int Shift = 8 * (LittleEndian ? I : Size - 1 - I);
      Result.push_back(static_cast<std::uint8_t>(V >> Shift));
    }
  }
  return Result;
}

// One directory entry to be written as given. Count is not checked against the length of Value, so
// a test can describe entries that contradict their data.
struct TNoteEntry {
  std::uint16_t Tag;
  std::uint16_t Type;
  std::uint32_t Count;
  // In file order: up to four bytes stay in the entry, more are stored behind
  // the note.
  TBytes Value;
  // When set, the entry's offset field instead of stored values.
  std::optional<std::uint32_t> Offset = std::nullopt;
};

// A file of Prefix bytes, a TIFF header and a maker note at TIFF offset 8,
// its values stored behind it at even offsets; and the context of an IFD that
// holds the note's tag.
class TNoteFile {
 public:
  // Lays out the byte order mark, the number 42 and the offset 8, which make the eight-byte
  // header, and then the note: its entry count, the entries, four zero bytes and the longer
  // values.
  TNoteFile(bool LittleEndian, const std::vector<TNoteEntry>& Entries, std::size_t Prefix = 0)
      : FLittleEndian(LittleEndian), FPrefix(Prefix) {
    Put(LittleEndian ? TextBytes("II") : TextBytes("MM"));
    Put(Numbers({42}, 2, LittleEndian));
    Put(Numbers({8}, 4, LittleEndian));
    Put(Numbers({static_cast<std::uint32_t>(Entries.size())}, 2, LittleEndian));
    const std::size_t EntriesAt = FTiff.size();
    // Room for all entries is made first, so that values can be appended behind the table while it
    // is being filled. With 7 entries the table starts at 10 and the first value at 10 + 84 + 4 =
    // 98.
    FTiff.resize(EntriesAt + 12 * Entries.size() + 4, 0);
    for (std::size_t I = 0; I < Entries.size(); ++I) {
      const TNoteEntry& E = Entries[I];
      TBytes Field = E.Value;
      // A given offset wins over Value, which is then not stored at all.
      if (E.Offset) {
        Field = Numbers({*E.Offset}, 4, LittleEndian);
      } else if (Field.size() > 4) {
        if (FTiff.size() % 2 != 0) FTiff.push_back(0);
        // The offset counts from the TIFF header, so the bytes of the prefix do not enter it.
        Field = Numbers({static_cast<std::uint32_t>(FTiff.size())}, 4, LittleEndian);
        Put(E.Value);
      }
      // Short values stand at the start of the field in both byte orders: a big-endian 0x1234
      // becomes 12 34 00 00.
      Field.resize(4, 0);
      TBytes Raw = Numbers({E.Tag, E.Type}, 2, LittleEndian);
      const TBytes Count = Numbers({E.Count}, 4, LittleEndian);
      Raw.insert(Raw.end(), Count.begin(), Count.end());
      Raw.insert(Raw.end(), Field.begin(), Field.end());
      // The iterator is taken only now, after Put, since appending a value can move the buffer.
      std::copy(Raw.begin(), Raw.end(), FTiff.begin() + static_cast<std::ptrdiff_t>(EntriesAt + 12 * I));
    }
    // The size of the note from offset 8 to the end of the file, values included.
    NoteCount = static_cast<std::uint32_t>(FTiff.size() - 8);
  }

  TBytes Bytes() const {
    // The prefix is filled with a byte other than zero, so a reader that forgets the base meets
    // wrong data rather than harmless zeros.
    TBytes File(FPrefix, 0xEE);
    File.insert(File.end(), FTiff.begin(), FTiff.end());
    return File;
  }

  // Reads the note through a context over a copy of the file.
  void Read(TIETagsHandler& Store, std::optional<std::uint32_t> Count = std::nullopt, std::uint32_t Offset = 8) {
    // The copy is a member because the stream reads this memory in place and must not outlive it.
    FFile = Bytes();
    FStream = std::make_unique<TIEMemStream>(FFile.data(), static_cast<std::int64_t>(FFile.size()));
    TTiffIfdContext Context;
    Context.LittleEndian = FLittleEndian;
    Context.Stream = FStream.get();
    Context.Base = static_cast<std::int64_t>(FPrefix);
    // Another tag stands in front of the note's, so the note has to be found by its tag and not by
    // its place. Count and Offset can be replaced to describe a note that does not match the file.
    Context.Entries = {{270, TiffTypeAscii, 3, 0},
                       {MakerNoteTag, TiffTypeUndefined, Count.value_or(NoteCount), Offset}};
    ReadTiffMakerNote(Context, MakerNoteTag, Store);
  }

  // The count that Read puts in the note's tag when the test gives none.
  std::uint32_t NoteCount;

 private:
  void Put(const TBytes& B) { FTiff.insert(FTiff.end(), B.begin(), B.end()); }

  bool FLittleEndian;
  std::size_t FPrefix;
  TBytes FTiff;
  TBytes FFile;
  std::unique_ptr<TIEMemStream> FStream;
};

TBytes StoreBytes(const TIETagsHandler& Store) {
  return TBytes(Store.DataBytes(), Store.DataBytes() + Store.DataSize());
}

TBytes StoredValues(const TIETagsHandler& Store, std::size_t Index) {
  const TTiffTagEntry& E = Store.Context().Entries.at(Index);
  // Offsets in a store count from its first byte. This holds for values longer than four bytes;
  // shorter ones are in ValueOffset itself.
  return TBytes(Store.DataBytes() + E.ValueOffset, Store.DataBytes() + E.ValueOffset + TiffValueLength(E));
}

// The same note in either byte order, values written the file's way.
std::vector<TNoteEntry> MixedNote(bool LE) {
  // The argument has to match the byte order given to TNoteFile. Entries 3, 4 and 5 are longer
  // than four bytes and go behind the table, the others stay in their entries. Text and undefined
  // bytes are the same in both orders.
  return {{1, TiffTypeShort, 1, Numbers({0x1234}, 2, LE)},
          {2, TiffTypeAscii, 3, TextBytes(std::string("AB\0", 3))},
          {3, TiffTypeShort, 3, Numbers({1, 2, 0x300}, 2, LE)},
          {4, TiffTypeRational, 1, Numbers({1, 3}, 4, LE)},
          {5, TiffTypeUndefined, 6, TextBytes("MLT0xy")},
          {6, TiffTypeLong, 1, Numbers({0x80000170}, 4, LE)},
          {7, TiffTypeByte, 2, {0xFF, 0x01}}};
}

// A big-endian note is turned little-endian value by value, so both byte
// orders give the same store.
TEST(ReadTiffMakerNote, StoresNotesOfEitherByteOrderLittleEndian) {
  TIETagsHandler Little;
  TNoteFile(true, MixedNote(true)).Read(Little);
  TIETagsHandler Big;
  // The prefix of three bytes puts the header at an odd file position, so the base is tested
  // together with the byte order.
  TNoteFile(false, MixedNote(false), 3).Read(Big);
  EXPECT_EQ(StoreBytes(Big), StoreBytes(Little));

  const std::vector<TTiffTagEntry>& E = Big.Context().Entries;
  ASSERT_EQ(E.size(), 7u);
  // The count, seven entries and the three longer values of 6, 8 and 6 bytes. The four zero bytes
  // that end the directory in the file are not stored.
  EXPECT_EQ(StoreBytes(Big).size(), 2u + 7 * 12 + 6 + 8 + 6);
  EXPECT_EQ(E[0].ValueOffset, 0x1234u);
  // The characters 41 42 00 read as a little-endian number.
  EXPECT_EQ(E[1].ValueOffset, 0x4241u);
  EXPECT_EQ(E[2].ValueOffset, 2u + 7 * 12);
  EXPECT_EQ(StoredValues(Big, 2), (TBytes{1, 0, 2, 0, 0, 3}));
  EXPECT_EQ(StoredValues(Big, 3), (TBytes{1, 0, 0, 0, 3, 0, 0, 0}));
  EXPECT_EQ(StoredValues(Big, 4), TextBytes("MLT0xy"));
  // A value with its top bit set is a value like any other.
  EXPECT_EQ(E[5].ValueOffset, 0x80000170u);
  // Single bytes are not swapped: FF 01 keeps its order and reads as 0x01FF.
  EXPECT_EQ(E[6].ValueOffset, 0x01FFu);
}

TEST(ReadTiffMakerNote, KeepsOrDropsWholeNotes) {
  const auto Shorts = [](int Count, std::uint16_t LastType) {
    std::vector<TNoteEntry> Entries;
    for (int I = 0; I < Count; ++I) {
      Entries.push_back({static_cast<std::uint16_t>(I), I == Count - 1 ? LastType : TiffTypeShort, 1,
                         Numbers({static_cast<std::uint32_t>(I + 1)}, 2, true)});
    }
    return Entries;
  };
  struct TCase {
    const char* Name;
    std::vector<TNoteEntry> Entries;
    std::optional<std::uint32_t> Count;
    std::uint32_t Offset;
    std::size_t Kept;
  };
  // A note is kept whole or not at all. The limit is 256 entries, and one unknown type in the last
  // entry drops the other four as well. The tag's count must cover the directory, 2 + 5 × 12 = 62
  // bytes here, so 61 is refused; a count that runs past the end of the file is accepted, as the
  // directory itself is there.
  const TCase Cases[] = {
      {"256 entries", Shorts(256, TiffTypeShort), std::nullopt, 8, 256},
      {"257 entries", Shorts(257, TiffTypeShort), std::nullopt, 8, 0},
      {"type 13 in the last entry", Shorts(5, 13), std::nullopt, 8, 0},
      {"count one byte short of the directory", Shorts(5, TiffTypeShort), 2 + 5 * 12 - 1, 8, 0},
      {"count of the directory exactly", Shorts(5, TiffTypeShort), 2 + 5 * 12, 8, 5},
      {"count of one byte", Shorts(5, TiffTypeShort), 1, 8, 0},
      {"note past the end", Shorts(5, TiffTypeShort), std::nullopt, 1000, 0},
      {"note running past the end", Shorts(5, TiffTypeShort), 0xFFFFFFFF, 8, 5},
  };
  for (const TCase& Case : Cases) {
    TIETagsHandler Store;
    TNoteFile(true, Case.Entries).Read(Store, Case.Count, Case.Offset);
    EXPECT_EQ(Store.Context().Entries.size(), Case.Kept) << Case.Name;
    if (Case.Kept == 0) EXPECT_EQ(Store.DataSize(), 0) << Case.Name;
  }
  TIETagsHandler Store;
  TNoteFile File(true, Shorts(3, TiffTypeShort));
  // The store is filled first, so that the read without a note's tag is seen to empty it.
  File.Read(Store);
  TTiffIfdContext WithoutNote;
  WithoutNote.Stream = &Store.Data();
  ReadTiffMakerNote(WithoutNote, MakerNoteTag, Store);
  EXPECT_EQ(Store.DataSize(), 0);
}

// Dropped entries leave zero slots behind the kept ones; the count at byte 0
// still counts them.
TEST(ReadTiffMakerNote, DropsEntriesThatHoldZeroOrPointOutside) {
  // Entries 2, 4 and 8 survive. Entry 1 holds zero, entries 3 and 6 point past the end, and entry
  // 7 claims so many bytes that its four are taken for an offset.
  const std::vector<TNoteEntry> Entries = {
      {1, TiffTypeShort, 1, Numbers({0}, 2, true)},
      {2, TiffTypeUndefined, 3000, TBytes(3000, 'a')},
      {3, TiffTypeUndefined, 10, {}, 100000},
      {4, TiffTypeShort, 1, Numbers({7}, 2, true)},
      // The values of the note cannot take more room than the note: this one
      // repeats the values of entry 2.
      {5, TiffTypeUndefined, 3000, {}, 2 + 8 * 12 + 4 + 8},
      {6, TiffTypeLong, 2, {}, 0xFFFFFFF0},
      {7, TiffTypeByte, 0xFFFFFFFF, {1, 2, 3, 4}},
      {8, TiffTypeAscii, 4, TextBytes("abc")},
  };
  TIETagsHandler Store;
  TNoteFile(true, Entries).Read(Store);
  const TBytes Data = StoreBytes(Store);
  ASSERT_GE(Data.size(), 2u + 8 * 12);
  // The stored count stays 8, although three entries are left.
  EXPECT_EQ(Data[0], 8);
  EXPECT_EQ(Data[1], 0);
  const std::vector<TTiffTagEntry>& E = Store.Context().Entries;
  ASSERT_EQ(E.size(), 8u);
  EXPECT_EQ(E[0].Tag, 2);
  EXPECT_EQ(StoredValues(Store, 0), TBytes(3000, 'a'));
  EXPECT_EQ(E[1].Tag, 4);
  EXPECT_EQ(E[2].Tag, 8);
  for (std::size_t I = 3; I < 8; ++I) {
    EXPECT_EQ(E[I].Tag, 0);
    EXPECT_EQ(E[I].Type, 0);
    EXPECT_EQ(E[I].Count, 0u);
    EXPECT_EQ(E[I].ValueOffset, 0u);
  }
  // Of the kept entries only entry 2 has values outside its slot. The others fit in four bytes.
  EXPECT_EQ(Data.size(), 2u + 8 * 12 + 3000);
}

TEST(AddTiffMakerNoteTag, WritesTheStoreAsAnUndefinedTagAtAnEvenPosition) {
  TBytes Long(2000), Kept(1023);
  for (std::size_t I = 0; I < Long.size(); ++I) Long[I] = static_cast<std::uint8_t>(I);
  for (std::size_t I = 0; I < Kept.size(); ++I) Kept[I] = static_cast<std::uint8_t>(I * 3);
  TIETagsHandler Store;
  TNoteFile(true, {{1, TiffTypeShort, 1, Numbers({5}, 2, true)},
                   {2, TiffTypeUndefined, 2000, Long},
                   {3, TiffTypeUndefined, 1023, Kept},
                   {4, TiffTypeShort, 1, Numbers({0}, 2, true)},
                   {5, TiffTypeAscii, 5, TextBytes(std::string("abcd\0", 5))}})
      .Read(Store);
  ASSERT_EQ(Store.Context().Entries.size(), 5u);  // one of them an empty slot

  TMemoryStream Out;
  // Nine bytes leave the stream at an odd position, so a zero is written at byte 9 and the note
  // starts at 10.
  Out.WriteBuffer("IIxxxxxxx", 9);
  TTiffTagList Tags = {{256, TiffTypeLong, 1, 16}};
  TIEAbortFlag Aborting = false;
  // The limit of 1024 leaves out the value of 2000 bytes and lets the one of 1023 through. The
  // empty slot is not written either, so three of the five entries remain.
  AddTiffMakerNoteTag(Tags, Out, MakerNoteTag, 1024, {}, Aborting, Store);
  EXPECT_FALSE(Aborting);
  // Three entries, then 1,023 values and a pad byte, then five and a pad byte.
  const std::uint32_t BlockSize = 2 + 3 * 12 + 1024 + 6;
  ASSERT_EQ(Tags.size(), 2u);
  EXPECT_EQ(Tags[1].Tag, MakerNoteTag);
  EXPECT_EQ(Tags[1].Type, TiffTypeUndefined);
  EXPECT_EQ(Tags[1].Count, BlockSize);
  EXPECT_EQ(Tags[1].ValueOffset, 10u);
  ASSERT_EQ(Out.Size(), 10 + BlockSize);
  const auto* Written = static_cast<const std::uint8_t*>(Out.Memory());
  EXPECT_EQ(Written[9], 0);
  const auto EntryAt = [&](int I) { return DecodeTiffTagEntry(Written + 10 + 2 + 12 * I, true); };
  EXPECT_EQ(Get16(Written + 10, true), 3);
  EXPECT_EQ(EntryAt(0).Tag, 1);
  EXPECT_EQ(EntryAt(0).ValueOffset, 5u);
  EXPECT_EQ(EntryAt(1).Tag, 3);
  // The first value follows the three entries: 10 + 2 + 36 = 48. With its 1023 bytes and one pad
  // byte, the next starts at 1072.
  EXPECT_EQ(EntryAt(1).ValueOffset, 10u + 2 + 36);
  EXPECT_EQ(TBytes(Written + 48, Written + 48 + 1023), Kept);
  EXPECT_EQ(EntryAt(2).Tag, 5);
  EXPECT_EQ(EntryAt(2).ValueOffset, 48u + 1024);
  EXPECT_EQ(TBytes(Written + 1072, Written + 1077), TextBytes(std::string("abcd\0", 5)));
}

// The offsets written count from the TIFF header: read back, the note is the
// one that was read from the big-endian file.
TEST(AddTiffMakerNoteTag, AWrittenNoteReadsBackUnchanged) {
  TIETagsHandler Store;
  TNoteFile(false, MixedNote(false)).Read(Store);
  TMemoryStream Out;
  // A header of eight bytes ends at an even position, so the note follows without a pad byte.
  Out.WriteBuffer("II*\0\0\0\0\0", 8);
  TTiffTagList Tags;
  TIEAbortFlag Aborting = false;
  AddTiffMakerNoteTag(Tags, Out, MakerNoteTag, 1024, {}, Aborting, Store);
  ASSERT_EQ(Tags.size(), 1u);
  // The tag list just written serves as the IFD. The byte order is left at its default, though the
  // store came from a big-endian file, because notes are written little-endian.
  TTiffIfdContext Context;
  Context.Stream = &Out;
  Context.Entries = Tags;
  TIETagsHandler Again;
  ReadTiffMakerNote(Context, MakerNoteTag, Again);
  EXPECT_EQ(StoreBytes(Again), StoreBytes(Store));
}

TEST(AddTiffMakerNoteTag, AddsNothingWithoutEntriesAndReportsShortWrites) {
  TTiffTagList Tags;
  TIEAbortFlag Aborting = false;
  TMemoryStream Out;
  TIETagsHandler Empty;
  AddTiffMakerNoteTag(Tags, Out, MakerNoteTag, 1024, {}, Aborting, Empty);
  TIETagsHandler OnlyLarge;
  // The store has an entry, but its value is over the limit. With nothing left to write, neither a
  // tag nor an empty directory is added.
  TNoteFile(true, {{2, TiffTypeUndefined, 2000, TBytes(2000, 1)}}).Read(OnlyLarge);
  AddTiffMakerNoteTag(Tags, Out, MakerNoteTag, 1024, {}, Aborting, OnlyLarge);
  EXPECT_TRUE(Tags.empty());
  EXPECT_EQ(Out.Size(), 0);
  EXPECT_FALSE(Aborting);

  TIETagsHandler Store;
  TNoteFile(true, MixedNote(true)).Read(Store);
  // This stream takes no bytes, so the first write already comes up short and the flag is set.
  TIEMemStream Full(nullptr, 0);
  AddTiffMakerNoteTag(Tags, Full, MakerNoteTag, 1024, {}, Aborting, Store);
  EXPECT_TRUE(Aborting);
}

TEST(TIETagsHandler, ParsesOnlyTheEntriesItsDataHolds) {
  TIETagsHandler Store;
  // The data claims five entries, but its 31 bytes hold two whole ones and five bytes of a third:
  // (31 - 2) / 12 = 2.
  TBytes Image = {5, 0};
  Image.resize(2 + 2 * 12 + 5, 0);
  EncodeTiffTagEntry({10, TiffTypeShort, 1, 3}, Image.data() + 2);
  EncodeTiffTagEntry({11, TiffTypeLong, 1, 4}, Image.data() + 14);
  Store.Data().WriteBuffer(Image.data(), static_cast<std::int32_t>(Image.size()));
  Store.ParseTags();
  ASSERT_EQ(Store.Context().Entries.size(), 2u);
  EXPECT_EQ(Store.Context().Entries[1].Tag, 11);
  EXPECT_EQ(Store.Context().Entries[1].ValueOffset, 4u);

  TIETagsHandler Copy;
  Copy.Assign(Store);
  // The copy has all the bytes, also the claimed count and the incomplete third entry.
  EXPECT_EQ(StoreBytes(Copy), Image);
  EXPECT_EQ(Copy.Context().Entries.size(), 2u);

  // Emptied data and parsed again: no entries are left to describe it.
  Store.Data().Clear();
  Store.ParseTags();
  EXPECT_TRUE(Store.Context().Entries.empty());
  Copy.Clear();
  EXPECT_EQ(Copy.DataSize(), 0);
  EXPECT_TRUE(Copy.Context().Entries.empty());
}

// The TIFF data of the APP1 EXIF block of a JPEG file.
TBytes ExifTiff(const std::string& File) {
  TFileStream Stream(TestDataPath("exiftool-images", File), fmOpenRead | fmShareDenyWrite);
  TBytes Jpeg(static_cast<std::size_t>(Stream.Size()));
  Stream.ReadBuffer(Jpeg.data(), static_cast<std::int32_t>(Jpeg.size()));
  // The walk starts behind the two-byte start marker. Each segment has a two-byte marker and a
  // big-endian length, and ends at the start of scan, 0xDA, or when fewer than ten bytes are left.
  std::size_t At = 2;
  while (At + 10 <= Jpeg.size() && Jpeg[At] == 0xFF && Jpeg[At + 1] != 0xDA) {
    const std::size_t Length = (std::size_t{Jpeg[At + 2]} << 8) | Jpeg[At + 3];
    if (Jpeg[At + 1] == 0xE1 &&
        TBytes(Jpeg.begin() + At + 4, Jpeg.begin() + At + 10) == TextBytes(std::string("Exif\0\0", 6))) {
      // The length counts its own two bytes but not the marker, so the segment ends at At + 2 +
      // Length. The TIFF data starts behind the marker, the length and the six bytes of the Exif
      // signature.
      return TBytes(Jpeg.begin() + At + 10, Jpeg.begin() + At + 2 + Length);
    }
    At += 2 + Length;
  }
  // Without an EXIF block the result is empty, which the caller checks before it reads the header.
  return {};
}

// Fills the context with the entries of the IFD at Offset. The two count bytes are read first,
// which leaves the stream at the first entry. The context's base is not added, so the TIFF header
// must be at the start of the stream.
void LoadIfd(TTiffIfdContext& Context, std::uint32_t Offset) {
  std::uint8_t Count[2];
  Context.Stream->SetPosition(Offset);
  Context.Stream->ReadBuffer(Count, 2);
  ReadTiffIfdEntries(Context, Get16(Count, Context.LittleEndian));
}

// The maker note of a file's EXIF IFD.
void ReadFileMakerNote(const std::string& File, TIETagsHandler& Store) {
  // Goes from the offset in the header to the first IFD, from its tag 34665 to the EXIF IFD, and
  // from there to the note. A failed ASSERT leaves only this function, so the calling test goes on
  // with whatever the store holds.
  const TBytes Tiff = ExifTiff(File);
  ASSERT_GT(Tiff.size(), 8u) << File;
  TIEMemStream Stream(Tiff.data(), static_cast<std::int64_t>(Tiff.size()));
  TTiffIfdContext Context;
  Context.Stream = &Stream;
  Context.LittleEndian = Tiff[0] == 'I';
  LoadIfd(Context, Get32(Tiff.data() + 4, Context.LittleEndian));
  const std::int32_t ExifIfd = FindTiffTag(Context, 34665);
  ASSERT_GE(ExifIfd, 0) << File;
  LoadIfd(Context, Context.Entries[static_cast<std::size_t>(ExifIfd)].ValueOffset);
  ReadTiffMakerNote(Context, MakerNoteTag, Store);
}

std::vector<int> Tags(const TIETagsHandler& Store) {
  std::vector<int> Result;
  for (const TTiffTagEntry& E : Store.Context().Entries) Result.push_back(E.Tag);
  return Result;
}

// Both compared with what exiftool -v3 lists for the maker notes.
TEST(ReadTiffMakerNote, ReadsTheMakerNotesOfRealFiles) {
  TIETagsHandler Minolta;
  ReadFileMakerNote("Minolta.jpg", Minolta);  // big-endian
  EXPECT_EQ(Tags(Minolta), (std::vector<int>{0x0000, 0x0003, 0x0010, 0x0020, 0x0040, 0x0088, 0x0089, 0x0E00}));
  // A wrong tag list does not stop the test, so this check keeps the indexes below within the
  // entries.
  if (Minolta.Context().Entries.size() == 8) {
    const std::vector<TTiffTagEntry>& E = Minolta.Context().Entries;
    EXPECT_EQ(E[0].ValueOffset, 0x30544C4Du);  // "MLT0" kept byte for byte
    EXPECT_EQ(E[4].ValueOffset, 2396300u);
    EXPECT_EQ(E[5].ValueOffset, 13030u);
    EXPECT_EQ(E[6].ValueOffset, 26u);
    const TBytes Settings = StoredValues(Minolta, 1);
    ASSERT_EQ(Settings.size(), 224u);
    TBytes Start(48, 0);
    // The bytes that are not zero stand last in their groups of four, as in a big-endian file:
    // this block is stored without being swapped.
    Start[23] = 0x02;
    Start[35] = 0x30;
    Start[39] = 0x6C;
    Start[43] = 0x30;
    EXPECT_EQ(TBytes(Settings.begin(), Settings.begin() + 48), Start);
    EXPECT_EQ(TiffValueLength(E[2]), 11492u);
  }

  TIETagsHandler Canon;
  ReadFileMakerNote("Canon.jpg", Canon);  // little-endian
  // Empty slots stand behind the kept entries, so the tag 0 in the middle of the list is an entry
  // of the file itself.
  EXPECT_EQ(Tags(Canon), (std::vector<int>{0x0001, 0x0002, 0x0003, 0x0004, 0x0093, 0x0006, 0x0007, 0x000C, 0x0015,
                                           0x0008, 0x0009, 0x0010, 0x000E, 0x000D, 0x0000, 0x00C0, 0x00C1, 0x00AA,
                                           0x00A8, 0x00A9, 0x00AE, 0x00B4, 0x0012, 0x0013, 0x00B5, 0x0000}));
  if (Canon.Context().Entries.size() == 26) {
    const std::vector<TTiffTagEntry>& E = Canon.Context().Entries;
    EXPECT_EQ(E[11].ValueOffset, 2147484016u);  // CanonModelID
    EXPECT_EQ(E[8].ValueOffset, 0x90000000u);
    const TBytes ImageType = StoredValues(Canon, 5);
    // The length is given, so the comparison covers exactly these 30 characters. The owner below
    // is read up to its first zero byte instead.
    EXPECT_EQ(std::string(ImageType.begin(), ImageType.begin() + 30), "CRW:EOS DIGITAL REBEL CMOS RAW");
    const TBytes Owner = StoredValues(Canon, 10);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Owner.data())), "Phil Harvey");
  }
}

}  // namespace

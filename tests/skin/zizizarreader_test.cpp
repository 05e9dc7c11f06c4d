/*
 * Checks the skin reader against containers built in memory, byte by byte. A load follows a chain
 * of records from the offset at byte 20 of the header; the values are then looked up by name, with
 * -1, false or no bytes as the answer when there is none. The three outcomes of a load differ: a
 * good container replaces the values and fires OnLoad, a path without a file unloads the skin
 * quietly, and a malformed container raises EReadError and leaves the earlier skin in place. The
 * hostile cases each damage one offset, size or length of a valid container.
 */
#include "zizizarreader.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "exceptions.h"
#include "memorystream.h"
#include "platform.h"
#include "skin/skincontainerbuilder.h"
#include "stream.h"

using namespace skinfiles;

namespace {

void LoadBytes(TzizIzarReader& Reader, const TBytes& File) {
  TReadOnlyMemoryStream Stream(File.data(), static_cast<std::int64_t>(File.size()));
  Reader.LoadFromStream(Stream);
}

std::string NameOf64Characters() { return std::string(32, 'N') + std::string(32, 'n'); }

// A skin of every kind of entry, for the lookups.
TBytes EveryKindOfEntry() {
  TSkinEntry Long = IntegerEntry(NameOf64Characters(), 42);
  // The order matters: the two spellings of one name differ only in case, and the earlier one, 3,
  // has to win over 9.
  return BuildSkinContainer({
      IntegerEntry("FormBorderWidthInt", 3),
      IntegerEntry("formborderwidthint", 9),
      IntegerEntry("MinusOne", -1),
      IntegerEntry("Lowest", INT_MIN),
      BooleanEntry("ButtonTransparentBool", 1),
      BooleanEntry("TitleBarButtonTransparentBool", 0),
      BooleanEntry("Byte255", 255),
      BitmapEntry("ButtonImage", {'B', 'M', 1, 2, 3}),
      BitmapEntry("EmptyImage", {}),
      {"UnknownType", 7, {1, 2, 3, 4}},
      IntegerEntry("Key=Part", 5),
      Long,
      {"ShortInt", etInteger, {1, 2}},
      {"LongInt", etInteger, {7, 0, 0, 0, 9, 9, 9, 9}},
      {"EmptyBool", etBoolean, {}},
      {"LongBool", etBoolean, {0, 1, 1}},
  });
}

TEST(SkinReader, LooksUpEachKindOfEntryByNameIgnoringCaseTheFirstInChainOrder) {
  TzizIzarReader Reader;
  int Loads = 0;
  // Set before the load, since the event fires during LoadFromStream.
  Reader.OnLoad = [&](TObject* Sender) {
    EXPECT_EQ(Sender, &Reader);
    ++Loads;
  };
  LoadBytes(Reader, EveryKindOfEntry());
  ASSERT_TRUE(Reader.Loaded());
  EXPECT_EQ(Loads, 1);

  EXPECT_EQ(Reader.GetInteger("FORMBORDERWIDTHINT"), 3);
  EXPECT_EQ(Reader.GetInteger("Lowest"), INT_MIN);
  // A stored -1 reads the same as a missing key, so a caller cannot tell them apart.
  EXPECT_EQ(Reader.GetInteger("MinusOne"), Reader.GetInteger("NoSuchKey"));
  EXPECT_EQ(Reader.GetInteger(NameOf64Characters()), 42);
  // A name holding "=" is found by its part before it, whose value text does not parse.
  EXPECT_EQ(Reader.GetInteger("Key"), -1);
  EXPECT_EQ(Reader.GetInteger("Key=Part"), -1);
  // Values read from the first bytes of their data; shorter data is no value.
  EXPECT_EQ(Reader.GetInteger("ShortInt"), -1);
  // The number is stored low byte first, so 7, 0, 0, 0 gives 7 and the four bytes of 9 after it
  // are ignored.
  EXPECT_EQ(Reader.GetInteger("LongInt"), 7);
  EXPECT_FALSE(Reader.GetBoolean("EmptyBool"));
  // Only the first byte decides: it is 0 here, though the later ones are 1. Any other first byte
  // is true, as 255 shows below.
  EXPECT_FALSE(Reader.GetBoolean("LongBool"));

  EXPECT_TRUE(Reader.GetBoolean("buttontransparentbool"));
  EXPECT_FALSE(Reader.GetBoolean("TitleBarButtonTransparentBool"));
  EXPECT_TRUE(Reader.GetBoolean("Byte255"));
  // Each kind has its own table.
  EXPECT_FALSE(Reader.GetBoolean("FormBorderWidthInt"));
  EXPECT_EQ(Reader.GetInteger("ButtonTransparentBool"), -1);

  const auto Button = Reader.BitmapBytes("buttonimage");
  ASSERT_TRUE(Button.has_value());
  EXPECT_EQ(TBytes(Button->begin(), Button->end()), (TBytes{'B', 'M', 1, 2, 3}));
  const auto Empty = Reader.BitmapBytes("EmptyImage");
  // An entry without data is still present: the result has a value, and that value is empty.
  ASSERT_TRUE(Empty.has_value());
  EXPECT_TRUE(Empty->empty());
  EXPECT_FALSE(Reader.BitmapBytes("UnknownType").has_value());
  EXPECT_EQ(Reader.GetInteger("UnknownType"), -1);
  EXPECT_FALSE(Reader.BitmapBytes("FormBorderWidthInt").has_value());
}

TEST(SkinReader, AContainerOfOnlyTheTerminatorLoadsWithNoValues) {
  TBytes File = BuildSkinContainer({});
  // The terminator's own name, type and data are never read, not even when
  // they make an entry or point past the file's end.
  std::memcpy(File.data() + RecordOffset(0), "FormBorderWidthInt", 18);
  File[RecordOffset(0) + TypeField] = etInteger;
  Put32(File, RecordOffset(0) + DataOffsetField, HeaderSize);
  Put32(File, RecordOffset(0) + DataSizeField, 4);
  TzizIzarReader Reader;
  bool Loaded = false;
  Reader.OnLoad = [&](TObject*) { Loaded = true; };
  LoadBytes(Reader, File);
  EXPECT_TRUE(Reader.Loaded());
  EXPECT_TRUE(Loaded);
  EXPECT_EQ(Reader.GetInteger("FormBorderWidthInt"), -1);

  Put32(File, RecordOffset(0) + DataOffsetField, 0xFFFFFFF0);
  Put32(File, RecordOffset(0) + DataSizeField, 0xFFFFFFF0);
  LoadBytes(Reader, File);
  EXPECT_TRUE(Reader.Loaded());
}

TEST(SkinReader, ReadsAFileAndUnloadsWhenAskedForOneThatDoesNotExist) {
  const std::wstring Path = platform::TempDirectory() + L"skinreader-test.ziz";
  const TBytes File =
      BuildSkinContainer({IntegerEntry("FormBorderWidthInt", 3), BooleanEntry("ButtonTransparentBool", 1),
                          BitmapEntry("ButtonImage", {'B', 'M'})});
  {
    // The inner block closes the stream before the reader opens the same path.
    TFileStream Stream(Path, fmCreate);
    Stream.WriteBuffer(File.data(), static_cast<std::int32_t>(File.size()));
  }
  TzizIzarReader Reader(Path);
  // The values are still found after the file is gone, so the reader does not go back to it for
  // lookups.
  platform::RemoveFile(Path);
  ASSERT_TRUE(Reader.Loaded());
  EXPECT_EQ(Reader.GetInteger("FormBorderWidthInt"), 3);

  int Loads = 0;
  Reader.OnLoad = [&](TObject*) { ++Loads; };
  Reader.Load(Path);
  EXPECT_FALSE(Reader.Loaded());
  // Unloading is no load, so the event stays silent although Load was called.
  EXPECT_EQ(Loads, 0);
  EXPECT_EQ(Reader.GetInteger("FormBorderWidthInt"), -1);
  EXPECT_FALSE(Reader.GetBoolean("ButtonTransparentBool"));
  EXPECT_FALSE(Reader.BitmapBytes("ButtonImage").has_value());

  EXPECT_FALSE(TzizIzarReader().Loaded());
}

// Records of no entry, 8 bytes apart and overlapping: each one's next offset
// lies in a gap of the others, and its type byte (3, skipped) in another, so
// that Count records take 8 bytes each.
TBytes ChainOfSkippedRecords(std::uint32_t Count) {
  constexpr std::uint32_t First = HeaderSize;
  // The last record starts 8 * Count bytes after the first and needs its full size, hence the
  // added RecordSize.
  TBytes File(First + 8 * Count + RecordSize, 0);
  Put32(File, 20, First);
  // K runs up to Count inclusive: Count skipped records, and one more whose next offset of 0 ends
  // the chain.
  for (std::uint32_t K = 0; K <= Count; ++K) {
    File[First + 8 * K + TypeField] = 3;
    Put32(File, First + 8 * K + NextRecordField, K < Count ? First + 8 * (K + 1) : 0);
  }
  return File;
}

TEST(SkinReader, FollowsTheLongestChainItTakes) {
  TzizIzarReader Reader;
  // Skipped records count towards the limit, but the terminator does not: exactly the limit plus a
  // terminator must still load.
  LoadBytes(Reader, ChainOfSkippedRecords(MaxSkinContainerRecords));
  EXPECT_TRUE(Reader.Loaded());
}

// A stream that says it is larger than it is, and reads zeros.
class TOversizedStream : public TStream {
 public:
  // Delivers every byte asked for, so a short read can never be the reason for the error; the size
  // must be.
  std::int32_t Read(void* Buffer, std::int32_t Count) override {
    std::memset(Buffer, 0, static_cast<std::size_t>(Count));
    return Count;
  }
  std::int32_t Write(const void*, std::int32_t) override { return 0; }
  using TStream::Seek;
  std::int64_t Seek(std::int64_t, TSeekOrigin) override { return 0; }
  // Three gigabytes, 3221225472, is more than a signed 32-bit number holds, so the shift is done
  // in 64 bits.
  std::int64_t Size() override { return std::int64_t{3} << 30; }
};

struct THostileContainer {
  const char* Name;
  TBytes File;
};

std::vector<THostileContainer> HostileContainers() {
  std::vector<THostileContainer> Cases;
  // Builds a valid container, applies one change and files the result. Change is a generic
  // parameter because each lambda has a type of its own.
  const auto Variant = [&](const char* Name, std::vector<TSkinEntry> Entries, auto Change) {
    TBytes File = BuildSkinContainer(Entries);
    Change(File);
    Cases.push_back({Name, File});
  };
  Variant("header cut short", {}, [](TBytes& File) { File.resize(HeaderSize - 1); });
  Variant("first record past the end", {}, [](TBytes& File) { Put32(File, 20, 0xFFFFFFF0); });
  // The record begins inside the file but has only 10 bytes left, so checking its start alone is
  // not enough.
  Variant("record running past the end", {IntegerEntry("A", 1)}, [](TBytes& File) {
    Put32(File, RecordOffset(0) + NextRecordField, static_cast<std::uint32_t>(File.size() - 10));
  });
  Variant("record that points at itself", {IntegerEntry("A", 1)},
          [](TBytes& File) { Put32(File, RecordOffset(0) + NextRecordField, RecordOffset(0)); });
  Variant("two records that point at each other", {IntegerEntry("A", 1), IntegerEntry("B", 2)},
          [](TBytes& File) { Put32(File, RecordOffset(1) + NextRecordField, RecordOffset(0)); });
  std::vector<TSkinEntry> Many;
  for (int I = 0; I < 1000; ++I) Many.push_back(BooleanEntry("B" + std::to_string(I), 1));
  // The loop covers records 500 to 999 and never returns to the first, so comparing with the first
  // or the previous record would not find it.
  Variant("chain that loops back after a thousand records", Many,
          [](TBytes& File) { Put32(File, RecordOffset(999) + NextRecordField, RecordOffset(500)); });
  Variant("bitmap data past the end", {BitmapEntry("ButtonImage", {'B', 'M', 0, 0})},
          [](TBytes& File) { File.resize(File.size() - 1); });
  // The size is 16 below 2^32, so adding an offset in 32 bits wraps: 300 plus this size gives 284,
  // which looks like a place inside the file.
  Variant("bitmap data of gigabytes", {BitmapEntry("ButtonImage", {'B', 'M'})},
          [](TBytes& File) { Put32(File, RecordOffset(0) + DataSizeField, 0xFFFFFFF0); });
  // The bitmap has no bytes to read, yet its offset must still lie within the file.
  Variant("bitmap data offset past the end", {BitmapEntry("ButtonImage", {})},
          [](TBytes& File) { Put32(File, RecordOffset(0) + DataOffsetField, 0xFFFFFFFF); });
  // Two of the integer's four bytes are inside the file, two beyond it.
  Variant("integer data past the end", {IntegerEntry("A", 1)}, [](TBytes& File) {
    Put32(File, RecordOffset(0) + DataOffsetField, static_cast<std::uint32_t>(File.size() - 2));
  });
  // An offset equal to the file's size is already one past the last byte.
  Variant("boolean data past the end", {BooleanEntry("A", 1)}, [](TBytes& File) {
    Put32(File, RecordOffset(0) + DataOffsetField, static_cast<std::uint32_t>(File.size()));
  });
  // This chain neither loops nor leaves the file, so it can only be refused for its length.
  Cases.push_back({"chain of a million records", ChainOfSkippedRecords(1000000)});
  return Cases;
}

TEST(SkinReader, RefusesHostileContainersAndKeepsTheSkinItHadWhole) {
  // A is 10 here but 1 in the hostile files, so a load that replaced values before it failed would
  // show.
  const TBytes Good = BuildSkinContainer({IntegerEntry("A", 10), BitmapEntry("ButtonImage", {'B', 'M'})});
  for (const THostileContainer& Case : HostileContainers()) {
    SCOPED_TRACE(Case.Name);
    TzizIzarReader Reader;
    LoadBytes(Reader, Good);
    int Loads = 0;
    Reader.OnLoad = [&](TObject*) { ++Loads; };
    EXPECT_THROW(LoadBytes(Reader, Case.File), EReadError);
    EXPECT_EQ(Loads, 0);
    ASSERT_TRUE(Reader.Loaded());
    EXPECT_EQ(Reader.GetInteger("A"), 10);
    EXPECT_EQ(Reader.GetInteger("B"), -1);
    EXPECT_TRUE(Reader.BitmapBytes("ButtonImage").has_value());

    // A reader that had no skin must not end up with half of one.
    TzizIzarReader Fresh;
    EXPECT_THROW(LoadBytes(Fresh, Case.File), EReadError);
    EXPECT_FALSE(Fresh.Loaded());
  }
}

TEST(SkinReader, RefusesAContainerLargerThanAnySkinBeforeReadingIt) {
  TzizIzarReader Reader;
  TOversizedStream Stream;
  EXPECT_THROW(Reader.LoadFromStream(Stream), EReadError);
  EXPECT_FALSE(Reader.Loaded());
}

}  // namespace

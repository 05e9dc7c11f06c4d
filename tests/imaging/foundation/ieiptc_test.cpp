/*
 * Checks a list of IPTC items against blocks built byte by byte, in a Photoshop form wrapped in a
 * resource header and a plain form. Small helpers assemble the expected bytes, feed items and
 * blocks to the list, and turn its contents into tuples that compare as a whole. Saving is
 * compared with hand-built bytes, loading with the expected tuples, and most saved blocks are
 * loaded again into a second list. Further tests cut or damage blocks, follow the modified flag,
 * pass bad arguments, and read APP13 segments from JPEG files in the test data directory.
 */
#include "ieiptc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "exceptions.h"
#include "imaging/testbytes.h"
#include "platform.h"
#include "stream.h"
#include "testdata.h"

namespace {

using TBytes = std::vector<std::uint8_t>;
// Record, dataset and data of one item.
using TItem = std::tuple<int, int, TBytes>;

TBytes Concat(std::initializer_list<TBytes> Parts) {
  TBytes Result;
  for (const TBytes& P : Parts) Result.insert(Result.end(), P.begin(), P.end());
  return Result;
}

// Five header bytes precede the data: the tag 0x1C, record, number, and the length with its high
// byte first. "A caption" as 2:120 becomes 1C 02 78 00 09 and nine characters, 14 bytes in all.
// Use it only for data shorter than 0x8000 bytes, since a set top bit in the length announces the
// extended form.
TBytes Dataset(std::uint8_t Record, std::uint8_t Number, const TBytes& Data) {
  const auto Length = static_cast<std::uint16_t>(Data.size());
  return Concat(
      {{0x1C, Record, Number, static_cast<std::uint8_t>(Length >> 8), static_cast<std::uint8_t>(Length)}, Data});
}

// The header of the Photoshop form up to the resource's size field.
const TBytes PhotoshopStart = Concat({TextBytes("Photoshop 3.0"), {0}, TextBytes("8BIM"), {0x04, 0x04, 0, 0}});

// High byte first whatever the machine's own order, so 42 becomes 00 00 00 2A.
TBytes Size32(std::uint32_t V) {
  return {static_cast<std::uint8_t>(V >> 24), static_cast<std::uint8_t>(V >> 16), static_cast<std::uint8_t>(V >> 8),
          static_cast<std::uint8_t>(V)};
}

// Copies each item's bytes, so the result stays valid after the list is changed, cleared or loaded
// again.
std::vector<TItem> Items(const TIEIPTCInfoList& List) {
  std::vector<TItem> Result;
  for (std::int32_t I = 0; I < List.Count(); ++I) {
    const std::uint8_t* Data = List.ItemData(I);
    Result.emplace_back(List.RecordNumber(I), List.DatasetNumber(I), TBytes(Data, Data + List.DataLength(I)));
  }
  return Result;
}

void Add(TIEIPTCInfoList& List, const TItem& Item) {
  const TBytes& Data = std::get<2>(Item);
  List.AddItem(std::get<0>(Item), std::get<1>(Item), Data.data(), static_cast<std::int32_t>(Data.size()));
}

// True when the block yielded at least one item.
bool LoadIptc(TIEIPTCInfoList& List, const TBytes& Block) {
  return List.LoadFromBuffer(Block.data(), static_cast<std::int32_t>(Block.size()));
}

// The plain form begins with this item whether or not the list holds it, and the Photoshop form
// leaves it out; the offsets and comparisons below depend on that.
const TItem RecordVersion{2, 0, {0, 2}};

TEST(IEIPTCInfoList, BuildsThePhotoshopForm) {
  TIEIPTCInfoList List;
  for (const TItem& Item : {RecordVersion, TItem{2, 120, TextBytes("A caption")}, TItem{2, 80, {}},
                            TItem{2, 25, TextBytes("keyword one!!")}, TItem{2, 5, TextBytes("Title")}}) {
    Add(List, Item);
  }
  // Datasets of 5 + 9, 5 + 13 and 5 + 5 bytes: 42; the version and the empty item stay out.
  const TBytes Expected = Concat({PhotoshopStart, Size32(42), Dataset(2, 120, TextBytes("A caption")),
                                  Dataset(2, 25, TextBytes("keyword one!!")), Dataset(2, 5, TextBytes("Title"))});
  EXPECT_EQ(List.SaveToBuffer(true), Expected);

  TIEIPTCInfoList Odd;
  Add(Odd, TItem{2, 120, TextBytes("A caption!")});
  Add(Odd, TItem{2, 25, TextBytes("keyword one!!")});
  Add(Odd, TItem{2, 5, TextBytes("Title")});
  const TBytes Block = Odd.SaveToBuffer(true);
  // The header is 13 + 1 + 4 + 4 bytes plus the 4 of the size field, 26 in all. The datasets take
  // 15 + 18 + 10 = 43 bytes, and the odd total brings one zero byte behind them, which the size
  // field doesn't count.
  ASSERT_EQ(Block.size(), 26u + 43u + 1u);
  EXPECT_EQ(TBytes(Block.begin() + 22, Block.begin() + 26), (TBytes{0, 0, 0, 43}));
  EXPECT_EQ(Block.back(), 0);
}

TEST(IEIPTCInfoList, BuildsThePlainFormAndReadsItsVersionBack) {
  TIEIPTCInfoList List;
  Add(List, RecordVersion);
  Add(List, TItem{2, 120, TextBytes("Caption")});
  const TBytes Block = List.SaveToBuffer(false);
  // The list holds the version itself, yet it appears once. It takes 7 bytes and the caption 5 +
  // 7, and one zero byte follows these 19.
  EXPECT_EQ(Block, Concat({{0x1C, 2, 0, 0, 2, 0, 2}, Dataset(2, 120, TextBytes("Caption")), {0}}));
  TIEIPTCInfoList Read;
  EXPECT_TRUE(LoadIptc(Read, Block));
  EXPECT_EQ(Items(Read), (std::vector<TItem>{RecordVersion, {2, 120, TextBytes("Caption")}}));
  // An empty list gives no bytes at all, not a header with a size of zero.
  EXPECT_TRUE(TIEIPTCInfoList().SaveToBuffer(true).empty());
}

TEST(IEIPTCInfoList, LongItemsTakeTheExtendedLength) {
  // 0x7FFF is the largest length the two-byte field can hold; 0x8000 is the first that needs the
  // extended form.
  for (const std::size_t Length : {std::size_t{0x7FFF}, std::size_t{0x8000}, std::size_t{40000}}) {
    TBytes Data(Length);
    // Neighbouring bytes differ, so data read from a shifted position doesn't match. The fifth
    // byte, 4 * 7 = 28, is the tag byte 0x1C, which must pass as plain data.
    for (std::size_t I = 0; I < Length; ++I) Data[I] = static_cast<std::uint8_t>(I * 7);
    TIEIPTCInfoList List;
    Add(List, TItem{2, 202, Data});
    for (const bool Photoshop : {false, true}) {
      const TBytes Block = List.SaveToBuffer(Photoshop);
      // The dataset starts behind the 26 header bytes, or behind the 7 bytes of the version that
      // the plain form puts first.
      const std::size_t At = Photoshop ? 26 : 7;
      if (Length < 0x8000) {
        EXPECT_EQ(TBytes(Block.begin() + At, Block.begin() + At + 5), (TBytes{0x1C, 2, 202, 0x7F, 0xFF}));
      } else {
        // In 0x80 0x04 the top bit marks the extended form and the rest says that four length
        // bytes follow. For 40000 these are 00 00 9C 40.
        EXPECT_EQ(TBytes(Block.begin() + At, Block.begin() + At + 9),
                  Concat({{0x1C, 2, 202, 0x80, 0x04}, Size32(static_cast<std::uint32_t>(Length))}));
      }
      TIEIPTCInfoList Read;
      EXPECT_TRUE(LoadIptc(Read, Block));
      // Only the last item is compared, because the plain form reads back with the version in
      // front.
      EXPECT_EQ(Items(Read).back(), (TItem{2, 202, Data}));
    }
  }
}

// The resource's size field can hold the tag byte, and so can a record
// number: reading begins at the first dataset, not at the first tag byte.
TEST(IEIPTCInfoList, ReadsThePhotoshopFormFromItsFirstDataset) {
  TIEIPTCInfoList List;
  // The 5 header bytes bring the dataset to 0x1C05 bytes, so the third byte of the size field
  // equals the tag.
  Add(List, TItem{2, 120, TBytes(0x1C05 - 5, 'x')});
  const TBytes Block = List.SaveToBuffer(true);
  ASSERT_EQ(TBytes(Block.begin() + 22, Block.begin() + 26), (TBytes{0, 0, 0x1C, 0x05}));
  TIEIPTCInfoList Read;
  EXPECT_TRUE(LoadIptc(Read, Block));
  EXPECT_EQ(Items(Read), Items(List));

  TIEIPTCInfoList Odd;
  // The dataset starts 1C 1C 2F. A reader that took the first 1C for a stray byte would see record
  // 47 instead of record 0x1C, dataset 47.
  Add(Odd, TItem{0x1C, 47, TextBytes("odd record")});
  // Read still holds the item loaded above; the comparison also shows that a load replaces the old
  // items instead of adding to them.
  EXPECT_TRUE(LoadIptc(Read, Odd.SaveToBuffer(true)));
  EXPECT_EQ(Items(Read), Items(Odd));
}

TEST(IEIPTCInfoList, FindsTheIptcResourceAmongOthers) {
  // Another resource number, with data made up of tag bytes alone: a search for the first 0x1C
  // would stop in here, so the reader has to step over the resource by its size.
  const TBytes Resolution = Concat({TextBytes("8BIM"), {0x03, 0xED, 0, 0}, Size32(16), TBytes(16, 0x1C)});
  // This resource carries a name, a length byte of 3 and three characters, where the saved form
  // has an empty one. The datasets therefore start further back than in a block of the list's own.
  const TBytes Iptc = Concat({TextBytes("8BIM"),
                              {0x04, 0x04, 3},
                              TextBytes("abc"),
                              Size32(12),
                              Dataset(2, 25, TextBytes("one")),
                              Dataset(2, 25, TextBytes("two"))});
  const TBytes Block = Concat({TextBytes("Photoshop 3.0"), {0}, Resolution, Iptc});
  TIEIPTCInfoList List;
  EXPECT_TRUE(LoadIptc(List, Block));
  EXPECT_EQ(Items(List), (std::vector<TItem>{{2, 25, TextBytes("one")}, {2, 25, TextBytes("two")}}));
}

// Every cut of a block keeps the whole datasets before the cut and nothing of
// the one it damages.
TEST(IEIPTCInfoList, TruncatedBlocksKeepTheWholeDatasets) {
  TIEIPTCInfoList Source;
  Add(Source, TItem{2, 120, TextBytes("first")});
  // Long enough for the extended form, so cuts also fall inside its four length bytes.
  Add(Source, TItem{2, 25, TBytes(40000, 'k')});
  Add(Source, TItem{2, 5, TextBytes("last")});
  for (const bool Photoshop : {false, true}) {
    const TBytes Block = Source.SaveToBuffer(Photoshop);
    const std::vector<TItem> Whole = Items(Source);
    // Starts with the empty block and includes the full length, where nothing is missing.
    for (std::size_t Length = 0; Length <= Block.size(); ++Length) {
      // A copy of exactly Length bytes, so that the sanitizer sees any read behind it.
      const TBytes Cut(Block.begin(), Block.begin() + static_cast<std::ptrdiff_t>(Length));
      TIEIPTCInfoList Read;
      const bool Found = Read.LoadFromBuffer(Cut.data(), static_cast<std::int32_t>(Cut.size()));
      std::vector<TItem> Got = Items(Read);
      if (!Photoshop && !Got.empty()) Got.erase(Got.begin());  // the record version
      ASSERT_LE(Got.size(), Whole.size()) << Length;
      // Compares a prefix: whatever was read must equal the first source items in order, with no
      // shortened item at the end.
      EXPECT_TRUE(std::equal(Got.begin(), Got.end(), Whole.begin())) << Length;
      EXPECT_EQ(Found, Read.Count() > 0);
    }
  }
}

TEST(IEIPTCInfoList, DamagedBlocksEndTheReadingAtTheDamage) {
  const TBytes First = Dataset(2, 120, TextBytes("kept"));
  struct TCase {
    const char* Name;
    TBytes Block;
    std::vector<TItem> Items;
  };
  // Datasets before the damage must survive it. The length 0xFFFFFFFE is -2 as a signed number and
  // counts as 2, so "ab" is read. Bytes in front of the first tag are skipped, but a foreign byte
  // after a dataset ends the reading, even with another whole dataset behind it.
  const TCase Cases[] = {
      {"no tag byte", TextBytes("no datasets here"), {}},
      {"Photoshop header without the IPTC resource", Concat({TextBytes("Photoshop 3.0"), {0}, First}), {}},
      {"extended length bytes past the end",
       Concat({First, {0x1C, 2, 25, 0x80, 0x04, 0, 0}}),
       {{2, 120, TextBytes("kept")}}},
      {"extended length past the end",
       Concat({First, {0x1C, 2, 25, 0x80, 0x04}, Size32(0x7FFFFFFF), TextBytes("ab")}),
       {{2, 120, TextBytes("kept")}}},
      {"negative extended length counts by magnitude",
       Concat({{0x1C, 2, 25, 0x80, 0x04}, Size32(0xFFFFFFFE), TextBytes("ab")}),
       {{2, 25, TextBytes("ab")}}},
      {"short length past the end",
       Concat({First, {0x1C, 2, 25, 0xFF, 0xFF}, TextBytes("ab")}),
       {{2, 120, TextBytes("kept")}}},
      {"run of tag bytes", Concat({{0, 0x1C, 0x1C}, First}), {{2, 120, TextBytes("kept")}}},
      {"other bytes behind", Concat({First, {0, 0x1C}, First}), {{2, 120, TextBytes("kept")}}},
  };
  for (const TCase& Case : Cases) {
    TIEIPTCInfoList List;
    EXPECT_EQ(LoadIptc(List, Case.Block), !Case.Items.empty()) << Case.Name;
    EXPECT_EQ(Items(List), Case.Items) << Case.Name;
  }
  TIEIPTCInfoList List;
  // A null pointer with a positive size, or a negative size, is refused by the return value,
  // without an exception.
  EXPECT_FALSE(List.LoadFromBuffer(nullptr, 10));
  EXPECT_FALSE(List.LoadFromBuffer(First.data(), -1));
}

TEST(IEIPTCInfoList, ModifiedFollowsChangesAndLoads) {
  TIEIPTCInfoList List;
  EXPECT_FALSE(List.Modified());
  Add(List, TItem{2, 25, TextBytes("x")});
  EXPECT_TRUE(List.Modified());
  // This load finds nothing, but it still resets the flag that the added item had set.
  EXPECT_FALSE(LoadIptc(List, TextBytes("nothing")));
  EXPECT_FALSE(List.Modified());
  // Loading an empty buffer, unlike the failed load above, leaves the list marked as modified.
  List.LoadFromBuffer(nullptr, 0);
  EXPECT_TRUE(List.Modified());
  TIEIPTCInfoList Copy;
  // Copy is new and unmodified until this call, so its flag can only come from Assign.
  Copy.Assign(List);
  EXPECT_TRUE(Copy.Modified());
}

TEST(IEIPTCInfoList, AssignCopiesAndBadArgumentsRaise) {
  TIEIPTCInfoList Source;
  Add(Source, TItem{2, 25, TextBytes("one")});
  TIEIPTCInfoList Copy;
  Add(Copy, TItem{2, 5, TextBytes("gone")});
  Copy.Assign(Source);
  // Emptying the source must not reach the copy, which needs bytes of its own.
  Source.Clear();
  EXPECT_EQ(Items(Copy), (std::vector<TItem>{{2, 25, TextBytes("one")}}));
  // Assigning a list to itself must not clear the items before they are copied.
  Copy.Assign(Copy);
  EXPECT_EQ(Copy.Count(), 1);

  const std::uint8_t Byte = 1;
  // Each call has one bad argument and is otherwise valid, so the exception can be traced to it.
  // None of them may leave a partly added item, as the final count confirms.
  EXPECT_THROW(Copy.AddItem(256, 0, &Byte, 1), Exception);
  EXPECT_THROW(Copy.AddItem(2, -1, &Byte, 1), Exception);
  EXPECT_THROW(Copy.AddItem(2, 25, &Byte, -1), Exception);
  EXPECT_THROW(Copy.AddItem(2, 25, nullptr, 1), Exception);
  EXPECT_THROW(Copy.RecordNumber(1), EListError);
  EXPECT_EQ(Copy.Count(), 1);
}

// The first APP13 payload of a JPEG file.
TBytes App13Payload(const std::string& File) {
  TFileStream Stream(TestDataPath("exiftool-images", File), fmOpenRead | fmShareDenyWrite);
  TBytes Jpeg(static_cast<std::size_t>(Stream.Size()));
  Stream.ReadBuffer(Jpeg.data(), static_cast<std::int32_t>(Jpeg.size()));
  // Skips the two-byte marker that opens a JPEG file.
  std::size_t At = 2;
  // Goes from segment to segment and stops at the start of scan, 0xDA, behind which coded image
  // data follows instead of segments with lengths.
  while (At + 4 <= Jpeg.size() && Jpeg[At] == 0xFF && Jpeg[At + 1] != 0xDA) {
    // The length counts its own two bytes but not the two of the marker. With a length of 16 the
    // payload is 14 bytes from At + 4, and the next marker stands at At + 18.
    const std::size_t Length = (std::size_t{Jpeg[At + 2]} << 8) | Jpeg[At + 3];
    if (Jpeg[At + 1] == 0xED) return TBytes(Jpeg.begin() + At + 4, Jpeg.begin() + At + 2 + Length);
    At += 2 + Length;
  }
  return {};
}

// The datasets (record:dataset/length) that exiftool -v3 lists for the APP13
// IPTC directory of exiftool's own test images.
TEST(IEIPTCInfoList, ReadsWhatExiftoolReadsFromRealFiles) {
  const std::vector<std::pair<std::string, std::string>> Files = {
      {"IPTC.jpg",
       "2:0/2 2:120/15 2:122/10 2:105/11 2:40/17 2:80/11 2:85/11 2:110/9 2:5/17 2:55/8 "
       "2:90/8 2:95/3 2:101/6 2:103/32 2:15/1 2:20/7 2:20/5 2:20/9 2:25/8 2:25/4 2:116/26 "
       "2:10/1 2:115/14 2:25/4"},
      {"ExifTool.jpg",
       "2:0/2 2:120/15 2:122/10 2:105/11 2:40/17 2:80/11 2:85/11 2:110/9 2:5/17 2:55/8 "
       "2:90/8 2:95/3 2:101/6 2:103/32 2:15/1 2:20/7 2:20/5 2:20/9 2:116/26 2:10/1 2:115/14 "
       "2:25/9"},
      {"GPS.jpg",
       "2:0/2 2:120/14 2:122/11 2:105/14 2:80/11 2:85/12 2:110/11 2:115/12 2:5/14 2:55/8 "
       "2:90/1 2:95/1 2:101/14 2:15/3 2:20/14 2:10/1 2:25/14 2:116/26"},
      {"MWG.jpg",
       "2:0/2 2:55/8 2:60/11 2:62/8 2:63/11 2:25/23 2:25/23 2:80/22 2:80/22 2:90/15 2:92/19 "
       "2:95/16 2:101/18 2:116/20 2:120/22"},
      {"PhotoMechanic.jpg",
       "2:0/2 2:55/8 2:60/11 2:90/8 2:95/5 2:101/7 2:100/3 2:5/11 2:15/8 2:20/10 2:20/10 "
       "2:25/8 2:25/3 2:25/5 2:25/3 2:7/11 2:80/12 2:85/5 2:110/6 2:115/6 2:122/7 2:120/7 "
       "2:105/8 2:40/11 2:10/1 2:116/9 2:221/12"},
  };
  for (const auto& [File, Expected] : Files) {
    const TBytes Payload = App13Payload(File);
    TIEIPTCInfoList List;
    EXPECT_TRUE(LoadIptc(List, Payload)) << File;
    std::string Got;
    // Builds the same text form as the table, so a mismatch prints both lists readably. Order and
    // repeated datasets such as 2:25 count.
    for (std::int32_t I = 0; I < List.Count(); ++I) {
      if (I > 0) Got += ' ';
      Got += std::to_string(List.RecordNumber(I)) + ':' + std::to_string(List.DatasetNumber(I)) + '/' +
             std::to_string(List.DataLength(I));
    }
    EXPECT_EQ(Got, Expected) << File;
    // Our own block of the same items reads back to them, the version aside.
    TIEIPTCInfoList Rebuilt;
    EXPECT_TRUE(LoadIptc(Rebuilt, List.SaveToBuffer(true))) << File;
    std::vector<TItem> Original = Items(List);
    // Each of these files begins with 2:0, which the Photoshop form doesn't write.
    Original.erase(Original.begin());
    EXPECT_EQ(Items(Rebuilt), Original) << File;
  }
  TIEIPTCInfoList List;
  LoadIptc(List, App13Payload("IPTC.jpg"));
  const auto TextOf = [&](std::int32_t I) {
    return std::string(List.ItemData(I), List.ItemData(I) + List.DataLength(I));
  };
  // Index 0 is the version, so the caption, second in the table above, has index 1.
  EXPECT_EQ(TextOf(1), "A witty caption");
  EXPECT_EQ(TextOf(20), "Copyright 2004 Phil Harvey");
  EXPECT_EQ(TextOf(23), "IPTC");
}

}  // namespace

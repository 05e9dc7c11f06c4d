// The tag access of the TIFF reader over directories built in either byte
// order, and over entries whose counts and offsets reach past the file.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "iestreams.h"
#include "tiffbuilder.h"
#include "tiffifd.h"

namespace {

using namespace std::string_literals;

// The first directory of a built file, loaded.
class TLoadedIfd {
 public:
  // Context keeps a pointer to FStream, which in turn reads from FBytes, so a copy of this object
  // would still refer to the original's stream.
  explicit TLoadedIfd(const TTiffBuilder& Builder)
      : FBytes(Builder.Build()), FStream(FBytes.data(), static_cast<std::int64_t>(FBytes.size())) {
    // The file starts with II for little-endian and MM for big-endian, so the first byte decides.
    Context.LittleEndian = FBytes[0] == 'I';
    Context.Stream = &FStream;
    std::int32_t Count = 0;
    // The builder puts the first directory right after the 8-byte header. EXPECT is used because
    // the fatal ASSERT macros cannot be used in a constructor.
    EXPECT_TRUE(ReadTiffIfd(0, 8, Context, Count));
  }

  std::int64_t FileSize() const { return static_cast<std::int64_t>(FBytes.size()); }

  TTiffIfdContext Context;

 private:
  // Has to be declared before FStream: members are initialised in this order, and the stream is
  // given the address and size of these bytes.
  std::vector<std::uint8_t> FBytes;
  TIEMemStream FStream;
};

// The parameter is the byte order, true for little-endian, so each test runs once for either order
// with a fresh builder.
class TiffReadTags : public ::testing::TestWithParam<bool> {
 protected:
  TTiffBuilder Builder{GetParam()};
};

TEST_P(TiffReadTags, IntegersInTheEntryAndAtTheirOffset) {
  Builder.Short(0, 1000, 300);
  Builder.Numbers(0, 1001, 1, {7});
  Builder.Long(0, 1002, 70000);
  // Two SHORT values fill the entry's four bytes exactly. The next tag's three need six bytes, so
  // the entry holds their offset instead.
  Builder.Numbers(0, 1003, 3, {5, 6});
  Builder.Numbers(0, 1004, 3, {10, 20, 30});
  Builder.Numbers(0, 1005, 4, {1, 2, 0x7FFFFFFF});
  Builder.Rational(0, 1006, 1, 2);
  const TLoadedIfd Ifd(Builder);
  const TTiffIfdContext& C = Ifd.Context;

  EXPECT_EQ(GetTiffTagInt(C, 1000, -1), 300);
  // GetTiffTagInt accepts a BYTE value, whereas GetTiffTagItem below gives 0 for the same tag.
  EXPECT_EQ(GetTiffTagInt(C, 1001, -1), 7);
  EXPECT_EQ(GetTiffTagInt(C, 1002, -1), 70000);
  EXPECT_EQ(GetTiffTagInt(C, 999, -1), -1);

  // A single value answers every index.
  EXPECT_EQ(GetTiffTagItem(C, 1000, 0), 300);
  EXPECT_EQ(GetTiffTagItem(C, 1000, 1), 300);
  EXPECT_EQ(GetTiffTagItem(C, 1002, 0), 70000);
  EXPECT_EQ(GetTiffTagItem(C, 1003, 0), 5);
  EXPECT_EQ(GetTiffTagItem(C, 1003, 1), 6);
  EXPECT_EQ(GetTiffTagItem(C, 1004, 2), 30);
  EXPECT_EQ(GetTiffTagItem(C, 1005, 2), 0x7FFFFFFF);
  // Outside the count, of another type, or absent: 0.
  EXPECT_EQ(GetTiffTagItem(C, 1003, 2), 0);
  EXPECT_EQ(GetTiffTagItem(C, 1004, 3), 0);
  EXPECT_EQ(GetTiffTagItem(C, 1004, -1), 0);
  EXPECT_EQ(GetTiffTagItem(C, 1001, 0), 0);
  EXPECT_EQ(GetTiffTagItem(C, 1006, 0), 0);
  EXPECT_EQ(GetTiffTagItem(C, 999, 0), 0);

  EXPECT_EQ(GetTiffTagArray(C, 1000), std::vector<std::int32_t>({300}));
  EXPECT_EQ(GetTiffTagArray(C, 1002), std::vector<std::int32_t>({70000}));
  EXPECT_EQ(GetTiffTagArray(C, 1003), std::vector<std::int32_t>({5, 6}));
  EXPECT_EQ(GetTiffTagArray(C, 1004), std::vector<std::int32_t>({10, 20, 30}));
  EXPECT_EQ(GetTiffTagArray(C, 1005), std::vector<std::int32_t>({1, 2, 0x7FFFFFFF}));
  EXPECT_TRUE(GetTiffTagArray(C, 1006).empty());
  EXPECT_TRUE(GetTiffTagArray(C, 999).empty());
}

TEST_P(TiffReadTags, Rationals) {
  Builder.Rational(0, 282, 11811, 100);
  Builder.Rational(0, 283, 5, 0);
  // Type 10 is the signed rational, so a minus sign may stand in either part: -3/4 = -0.75 and
  // 7/-2 = -3.5.
  Builder.Rationals(0, 1000, {{-3, 4}, {7, -2}}, 10);
  const TLoadedIfd Ifd(Builder);
  const TTiffIfdContext& C = Ifd.Context;

  EXPECT_DOUBLE_EQ(GetTiffTagRational(C, 282), 118.11);
  // A zero denominator counts as 1.
  EXPECT_EQ(GetTiffTagRational(C, 283), 5.0);
  EXPECT_EQ(GetTiffTagRational(C, 1000), -0.75);
  EXPECT_EQ(GetTiffTagRationalItem(C, 1000, 1), -3.5);
  EXPECT_EQ(GetTiffTagRationalItem(C, 1000, 2), 0.0);
  EXPECT_EQ(GetTiffTagRationalItem(C, 1000, -1), 0.0);
  EXPECT_EQ(GetTiffTagRational(C, 999), 0.0);
}

TEST_P(TiffReadTags, TextsInlineAndAtTheirOffset) {
  Builder.Ascii(0, 271, "Maker of cameras");
  // Eight bytes do not fit in the entry, so this text is read at its offset, where the padding
  // zeros are dropped.
  Builder.Raw(0, 272, 2, 8, "abc\0\0\0\0\0"s);
  Builder.Raw(0, 1, 2, 2, "N\0"s);
  Builder.Raw(0, 36864, 7, 4, "0220");
  Builder.Raw(0, 1000, 2, 6, "abcde\0"s);
  // Two-byte characters with the low byte first, whatever the byte order of the file. Six bytes
  // make three characters, the last of them zero, which is kept.
  Builder.Raw(0, 40091, 1, 6, "T\0i\0\0\0"s);
  Builder.Raw(0, 40092, 1, 4, "A\0\0\0"s);
  const TLoadedIfd Ifd(Builder);
  const TTiffIfdContext& C = Ifd.Context;

  EXPECT_EQ(GetTiffTagString(C, 271), "Maker of cameras");
  EXPECT_EQ(GetTiffTagString(C, 272), "abc");
  // Up to four bytes come from the entry, trailing zeros kept.
  EXPECT_EQ(GetTiffTagString(C, 1), "N\0"s);
  EXPECT_EQ(GetTiffTagInlineText(C, 1), "N\0"s);
  EXPECT_EQ(GetTiffTagInlineText(C, 36864), "0220");
  // A longer "inline" text lies at its offset.
  EXPECT_EQ(GetTiffTagInlineText(C, 1000), "abcde\0"s);
  EXPECT_EQ(GetTiffTagWideString(C, 40091), L"Ti\0"s);
  EXPECT_EQ(GetTiffTagWideString(C, 40092), L"A\0"s);
  EXPECT_EQ(GetTiffTagString(C, 999), "");
  EXPECT_EQ(GetTiffTagInlineText(C, 999), "");
  EXPECT_EQ(GetTiffTagWideString(C, 999), L"");
}

TEST_P(TiffReadTags, BlobsKeepTheFileOrder) {
  Builder.Bytes(0, 1000, "xyz");
  Builder.Raw(0, 1001, 7, 10, "0123456789");
  Builder.Numbers(0, 1002, 3, {0x0102, 0x0304, 0x0506});
  const TLoadedIfd Ifd(Builder);
  const TTiffIfdContext& C = Ifd.Context;

  EXPECT_EQ(GetTiffTagBlob(C, 1000), std::vector<std::uint8_t>({'x', 'y', 'z'}));
  EXPECT_EQ(GetTiffTagBlob(C, 1001).size(), 10u);
  // The values 0x0102, 0x0304 and 0x0506 as they lie in the file. A blob is not swapped, so the
  // little-endian file gives 2, 1, 4, 3, 6, 5.
  const std::vector<std::uint8_t> Shorts =
      GetParam() ? std::vector<std::uint8_t>{2, 1, 4, 3, 6, 5} : std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6};
  EXPECT_EQ(GetTiffTagBlob(C, 1002), Shorts);
  EXPECT_TRUE(GetTiffTagBlob(C, 999).empty());
}

// Hostile counts and offsets: every read stops at the end of the file.
TEST_P(TiffReadTags, ReadsStayInsideTheFile) {
  const bool Little = GetParam();
  // Puts a value into four bytes in the file's byte order, for use as the offset in an entry.
  // Field(8) is 08 00 00 00 in a little-endian file and 00 00 00 08 in a big-endian one.
  const auto Field = [Little](std::uint32_t Value) {
    std::string Bytes(4, '\0');
    for (int I = 0; I < 4; ++I) {
      Bytes[static_cast<std::size_t>(I)] = static_cast<char>(Value >> (8 * (Little ? I : 3 - I)));
    }
    return Bytes;
  };
  // Two whole LONG values at the end of the file, for a count of 2^28.
  Builder.Raw(0, 273, 4, 0x10000000, "\1\0\0\0\2\0\0\0"s);
  // Far past the end when unsigned, and -256 when taken as a signed 32-bit number, so both
  // readings of the offset have to be refused.
  Builder.Raw(0, 274, 4, 0x10000000, Field(0xFFFFFF00));
  Builder.Raw(0, 282, 5, 1, Field(0x7FFFFFF0));
  // Offset plus count overflows 32 bits: 0xFFFFFFF0 + 1000 wraps to 984, so an end check done in
  // 32 bits could take it for a small position.
  Builder.Raw(0, 270, 2, 1000, Field(0xFFFFFFF0));
  Builder.Raw(0, 271, 2, 0xFFFFFFFF, Field(8));
  // 0x100000 is exactly 1 MiB, the smallest count that is refused.
  Builder.Raw(0, 40091, 1, 0x100000, Field(8));
  Builder.Raw(0, 1000, 7, 0xFFFFFFFF, Field(8));
  const TLoadedIfd Ifd(Builder);
  const TTiffIfdContext& C = Ifd.Context;

  // The count claims 2^30 bytes, but the array has to be sized by the eight bytes that are there,
  // which make two values.
  EXPECT_EQ(GetTiffTagArray(C, 273).size(), 2u);
  // Index 5 is within the claimed count but 20 bytes past the offset, beyond the end of the file.
  // The next index is outside the count as well.
  EXPECT_EQ(GetTiffTagItem(C, 273, 5), 0);
  EXPECT_EQ(GetTiffTagItem(C, 273, 0x7FFFFFFF), 0);
  EXPECT_TRUE(GetTiffTagArray(C, 274).empty());
  EXPECT_EQ(GetTiffTagItem(C, 274, 3), 0);
  EXPECT_EQ(GetTiffTagRational(C, 282), 0.0);
  EXPECT_EQ(GetTiffTagString(C, 270), "");
  // Texts of 1 MiB and more are not taken.
  EXPECT_EQ(GetTiffTagString(C, 271), "");
  EXPECT_EQ(GetTiffTagWideString(C, 40091), L"");
  // The blob holds what the file has from its offset on.
  EXPECT_EQ(static_cast<std::int64_t>(GetTiffTagBlob(C, 1000).size()), Ifd.FileSize() - 8);
}

// Bool() yields false and true, and the lambda turns them into readable suffixes for the test
// names.
INSTANTIATE_TEST_SUITE_P(TiffReadByteOrders, TiffReadTags, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& Info) {
                           return Info.param ? "LittleEndian" : "BigEndian";
                         });

}  // namespace

/*
 * Checks what TIEDICOMTags keeps of each element handed to AddTag: the representation, the value
 * with its closing zero byte, and a length that agrees with the data actually held. It also checks
 * that Assign replaces the old contents with independent copies.
 */
#include "iedicomtags.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "exceptions.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

TEST(IEDICOMTags, KeepsTheRepresentationOnlyWithTwoCharacters) {
  TIEDICOMTags Tags;
  // AddTag returns the index of the new element. A representation that is not two characters long
  // is stored as two zero bytes, not cut: "DAT" does not become "DA".
  EXPECT_EQ(Tags.AddTag(0x0002, 0x0010, "UI", {}, 0), 0);
  EXPECT_EQ(Tags.AddTag(0x0008, 0x0020, "", {}, 0), 1);
  EXPECT_EQ(Tags.AddTag(0x0008, 0x0030, "DAT", {}, 0), 2);
  ASSERT_EQ(Tags.Tags().size(), 3u);
  EXPECT_EQ(Tags.Tags()[0].Group, 0x0002);
  EXPECT_EQ(Tags.Tags()[0].Element, 0x0010);
  EXPECT_EQ(Tags.Tags()[0].VR, (std::array<char, 2>{'U', 'I'}));
  EXPECT_EQ(Tags.Tags()[1].VR, (std::array<char, 2>{0, 0}));
  EXPECT_EQ(Tags.Tags()[2].VR, (std::array<char, 2>{0, 0}));
}

TEST(IEDICOMTags, ValuesEndWithAZeroByte) {
  TIEDICOMTags Tags;
  // As the reader passes them: the value and one extra zero byte.
  Tags.AddTag(0x0010, 0x0010, "PN", {'D', 'o', 'e', 0}, 3);
  // A caller that leaves the terminator out gets one.
  Tags.AddTag(0x0028, 0x0010, "US", {0x00, 0x02}, 2);
  // Bytes beyond the given length are dropped, so 0x55 gives way to the terminator.
  Tags.AddTag(0x0028, 0x0011, "US", {0x00, 0x02, 0x55}, 2);
  EXPECT_EQ(Tags.Tags()[0].Data, (TBytes{'D', 'o', 'e', 0}));
  EXPECT_EQ(Tags.Tags()[0].Length, 3);
  EXPECT_STREQ(reinterpret_cast<const char*>(Tags.Tags()[0].Data.data()), "Doe");
  EXPECT_EQ(Tags.Tags()[1].Data, (TBytes{0x00, 0x02, 0}));
  EXPECT_EQ(Tags.Tags()[2].Data, (TBytes{0x00, 0x02, 0}));
  // One byte cannot fill a length of 2. The call throws and adds nothing, so the count stays at 3.
  EXPECT_THROW(Tags.AddTag(0x0028, 0x0012, "US", {1}, 2), Exception);
  EXPECT_EQ(Tags.Tags().size(), 3u);
}

// Undefined lengths, empty values and values past the end of a file come
// without data, and then their length is 0.
TEST(IEDICOMTags, ElementsWithoutDataHaveLengthZero) {
  TIEDICOMTags Tags;
  Tags.AddTag(0x0008, 0x1140, "SQ", {1, 2, 3}, -1);
  Tags.AddTag(0x0008, 0x0050, "SH", {}, 0);
  Tags.AddTag(0x0008, 0x0060, "CS", {}, 12);
  for (const TIEDICOMTag& Tag : Tags.Tags()) {
    EXPECT_TRUE(Tag.Data.empty());
    EXPECT_EQ(Tag.Length, 0);
  }
}

TEST(IEDICOMTags, AssignCopiesAndClearEmpties) {
  TIEDICOMTags Tags;
  Tags.Clear();
  EXPECT_TRUE(Tags.Tags().empty());
  {
    // Source is destroyed before the checks, so Tags must own its copies. The element added to
    // Tags beforehand must vanish, leaving 2 and not 3.
    TIEDICOMTags Source;
    Source.AddTag(0x0020, 0x0013, "IS", {'1', '2', '3', '4', 0}, 4);
    Source.AddTag(0xFFFE, 0xE000, "", {}, -1);
    Tags.AddTag(0x0001, 0x0001, "XX", {}, 0);
    Tags.Assign(Source);
  }
  ASSERT_EQ(Tags.Tags().size(), 2u);
  EXPECT_EQ(Tags.Tags()[0].Data, (TBytes{'1', '2', '3', '4', 0}));
  EXPECT_EQ(Tags.Tags()[0].Length, 4);
  EXPECT_EQ(Tags.Tags()[1].Group, 0xFFFE);
  // Assigning to itself must not empty the list before copying from it.
  Tags.Assign(Tags);
  EXPECT_EQ(Tags.Tags().size(), 2u);
  Tags.Clear();
  EXPECT_TRUE(Tags.Tags().empty());
}

}  // namespace

#include "ieascii85.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct TEncoded {
  std::string Text;
  std::int32_t Result;
  std::int32_t Written;
  std::size_t SourceUsed;
};

TEncoded Encode(const std::vector<std::uint8_t>& Bytes, std::int32_t WrittenBefore = 0) {
  std::vector<std::uint8_t> Out(Bytes.size() * 2 + 16, 0xEE);
  const std::uint8_t* Src = Bytes.data();
  std::uint8_t* Dst = Out.data();
  TEncoded Encoded;
  Encoded.Written = WrittenBefore;
  Encoded.Result = ASCII85Encode(Src, static_cast<std::int32_t>(Bytes.size()), Dst, Encoded.Written);
  Encoded.Text.assign(Out.data(), Dst);
  Encoded.SourceUsed = static_cast<std::size_t>(Src - Bytes.data());
  return Encoded;
}

}  // namespace

TEST(ASCII85, GroupsOfOneToFourBytes) {
  const struct {
    std::vector<std::uint8_t> Bytes;
    const char* Text;
  } Cases[] = {
      {{0, 0, 0, 0}, "z"},
      {{0, 0, 0}, "!!!!"},  // only a whole group of zeros folds to "z"
      {{255}, "rr"},
      {{255, 255, 255, 255}, "s8W-!"},
      {{'M', 'a', 'n', ' '}, "9jqo^"},
      {{'s', 'u'}, "F*."},
  };
  for (const auto& Case : Cases) {
    std::uint8_t Out[8] = {};
    const std::uint8_t* Src = Case.Bytes.data();
    std::uint8_t* Dst = Out;
    const auto Count = static_cast<std::int32_t>(Case.Bytes.size());
    const std::int32_t Characters = ASCII85EncodeGroup(Src, Count, Dst);
    EXPECT_EQ(std::string(Out, Dst), Case.Text);
    EXPECT_EQ(Characters, Dst - Out);
    EXPECT_EQ(Src, Case.Bytes.data() + Count);
  }
}

TEST(ASCII85, BlockEndsWithTheEndMarkOnItsLine) {
  TEncoded Zeros = Encode({0, 0, 0, 0});
  EXPECT_EQ(Zeros.Text, "z~>\r\n");
  EXPECT_EQ(Zeros.Result, 5);
  EXPECT_EQ(Zeros.Written, 1);

  TEncoded One = Encode({255}, 10);
  EXPECT_EQ(One.Text, "rr~>\r\n");
  EXPECT_EQ(One.Written, 12);  // grows from what the caller had
  EXPECT_EQ(One.SourceUsed, 1u);
}

TEST(ASCII85, LinesBreakAfterSeventyFiveCharacters) {
  // 15 groups of five characters fill a line; the end mark goes on the next.
  const std::vector<std::uint8_t> Sixty(60, 1);
  const TEncoded Full = Encode(Sixty);
  EXPECT_EQ(Full.Result, 81);
  EXPECT_EQ(Full.Text.size(), 81u);
  EXPECT_EQ(Full.Text.substr(75), "\r\n~>\r\n");
  EXPECT_EQ(Full.Written, 75);
  EXPECT_EQ(Full.Text.find('\r'), 75u);

  // "z" groups make lines longer than 75: the break comes only once a group
  // takes the count beyond 74.
  std::vector<std::uint8_t> Mixed(56, 1);
  Mixed.insert(Mixed.end(), 8, 0);
  Mixed.insert(Mixed.end(), 4, 1);
  const TEncoded Folded = Encode(Mixed);
  // 14 full groups (70), two "z" (72), then one more group (77): the break follows it.
  EXPECT_EQ(Folded.Text.find('\r'), 77u);
  EXPECT_EQ(Folded.Text.substr(77), "\r\n~>\r\n");
}

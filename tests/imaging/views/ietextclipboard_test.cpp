// The clipboard's forms of formatted characters: plain text with carriage
// returns, and the control's own block, which another program may have cut
// short.
#include "ietextclipboard.h"

#include <gtest/gtest.h>

namespace {

TEST(TextClipboard, PlainTextWritesLineFeedsAsCrLfAndReadsUpToTheZero) {
  const std::vector<std::uint8_t> Block = EncodePlainClipboardText("a\nb");
  ASSERT_EQ(Block.size(), 7u);
  EXPECT_EQ(std::vector<std::uint8_t>(Block.begin(), Block.begin() + 5),
            (std::vector<std::uint8_t>{'a', 13, 10, 'b', 0}));
  const std::uint8_t Pasted[] = {'a', '\r', '\n', 'b', 0, 'x'};
  EXPECT_EQ(DecodePlainClipboardText(Pasted), "a\nb");
  // A block without its 0 ends where the block ends.
  const std::uint8_t Unended[] = {'x', 'y'};
  EXPECT_EQ(DecodePlainClipboardText(Unended), "xy");
}

TEST(TextClipboard, TheControlsBlockCarriesEveryCharactersRecordAndRefusesAShortOne) {
  TIETextRun Run;
  Run.Chars = "a\nb";
  for (const std::int32_t Height : {-10, -20, -30}) {
    TIETextFormat Format;
    Format.FontName = "Times New Roman";
    Format.FontHeight = Height;
    Format.FontStyle = 5;
    Format.FontColor = 0x123456;
    Format.BackColor = 0x654321;
    Format.BrushStyle = 1;
    Format.Alignment = 3;
    Format.RefCount = 7;
    Run.Formats.push_back(Format);
  }
  const std::vector<std::uint8_t> Block = EncodeTextMemo(Run);
  ASSERT_EQ(Block.size(), 3u * 281 + 1);
  EXPECT_EQ(Block[3], 0);
  // The record's fixed places: name length and height of the first.
  EXPECT_EQ(Block[4 + 4], 15);
  EXPECT_EQ(Block[4 + 260], 0xF6);
  const std::optional<TIETextRun> Read = DecodeTextMemo(Block);
  ASSERT_TRUE(Read.has_value());
  EXPECT_EQ(Read->Chars, Run.Chars);
  ASSERT_EQ(Read->Formats.size(), 3u);
  for (std::size_t Index = 0; Index < 3; ++Index) {
    EXPECT_TRUE(Read->Formats[Index].SameFormat(Run.Formats[Index]));
    EXPECT_EQ(Read->Formats[Index].RefCount, 7);
  }
  // Every block shorter than its counts say, and one without its 0.
  for (std::size_t Size = 0; Size < Block.size(); ++Size) {
    EXPECT_FALSE(DecodeTextMemo(std::span(Block.data(), Size)).has_value()) << Size;
  }
}

}  // namespace

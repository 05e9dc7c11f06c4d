/*
 * Checks Base64 encoding at two levels: single groups of up to three bytes with their padding, and
 * whole streams broken into lines that end in CR LF.
 */
#include "iebase64.h"

#include <gtest/gtest.h>

#include <string>

#include "memorystream.h"

namespace {

std::string Base64Text(const std::string& Bytes, std::int32_t LineLength) {
  TMemoryStream Source;
  Source.Write(Bytes.data(), static_cast<std::int32_t>(Bytes.size()));
  // Writing leaves the position at the end, so it goes back to the start for the encoder to read.
  Source.SetPosition(0);
  TMemoryStream Text;
  WriteBase64Text(Source, Text, LineLength);
  return {static_cast<const char*>(Text.Memory()), static_cast<std::size_t>(Text.Size())};
}

}  // namespace

TEST(Base64, GroupsPadMissingBytes) {
  const struct {
    std::string Bytes;
    const char* Text;
  } Cases[] = {{"Man", "TWFu"}, {"Ma", "TWE="}, {"M", "TQ=="}, {std::string("\xFF\xFE\x00", 3), "//4A"}};
  for (const auto& Case : Cases) {
    // Four characters are written per group; the zeroed fifth ends the string.
    char Characters[5] = {};
    Base64EncodeGroup(reinterpret_cast<const std::uint8_t*>(Case.Bytes.data()), Characters,
                      static_cast<std::int32_t>(Case.Bytes.size()));
    EXPECT_STREQ(Characters, Case.Text);
  }
}

TEST(Base64, TextLinesHoldLineLengthCharacters) {
  EXPECT_EQ(Base64Text("abc", 76), "YWJj\r\n");
  EXPECT_EQ(Base64Text("", 76), "");
  // 57 bytes fill one 76-character line exactly; one byte more starts another.
  const std::string Line(57, 'x');
  const std::string Text = Base64Text(Line + "y", 76);
  EXPECT_EQ(Text.find("\r\n"), 76u);
  // Index 78 follows 76 characters and CR LF.
  EXPECT_EQ(Text.substr(78), "eQ==\r\n");
}

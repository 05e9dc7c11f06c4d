/*
 * Checks the run-length encoder in two ways: against byte sequences worked out by hand, and by a
 * round trip through a small decoder written here from the filter's rules. Encoding goes through
 * one helper that owns the output buffer and checks the returned length, so each test also checks
 * the size bound. The decoder reports malformed data as test failures of its own.
 */
#include "ierunlength.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> EncodeRunLength(const std::vector<std::uint8_t>& Bytes) {
  // Two bytes of output for each input byte plus the end byte is the bound under test. Empty input
  // still gets one byte, which the end byte needs.
  std::vector<std::uint8_t> Out(Bytes.size() * 2 + 1);
  const std::int32_t Length = RunLengthEncode(Bytes.data(), static_cast<std::int32_t>(Bytes.size()), Out.data());
  EXPECT_LE(static_cast<std::size_t>(Length), Out.size());
  Out.resize(static_cast<std::size_t>(Length));
  return Out;
}

// The RunLengthDecode filter: a length byte below 128 copies that many plus
// one bytes, above 128 repeats the next byte 257 minus it times, 128 ends.
std::vector<std::uint8_t> Decode(const std::vector<std::uint8_t>& Coded) {
  std::vector<std::uint8_t> Bytes;
  std::size_t Position = 0;
  while (Position < Coded.size()) {
    const std::uint8_t Length = Coded[Position++];
    if (Length == 128) {
      // The end byte has to be the last one: anything behind it is a failure, though the bytes
      // decoded so far are still returned.
      EXPECT_EQ(Position, Coded.size()) << "data after the end byte";
      return Bytes;
    }
    if (Length < 128) {
      EXPECT_LE(Position + Length + 1, Coded.size());
      Bytes.insert(Bytes.end(), Coded.begin() + static_cast<std::ptrdiff_t>(Position),
                   Coded.begin() + static_cast<std::ptrdiff_t>(Position + Length + 1));
      Position += Length + 1u;
    } else {
      EXPECT_LT(Position, Coded.size());
      // A length byte of 129 gives 257 - 129 = 128 copies, the longest run, and 255 gives two, the
      // shortest.
      Bytes.insert(Bytes.end(), 257u - Length, Coded[Position++]);
    }
  }
  // Reached when the data runs out before a 128 was seen, also for empty data.
  ADD_FAILURE() << "no end byte";
  return Bytes;
}

}  // namespace

TEST(RunLength, EncodesLiteralsRunsAndTheEndByte) {
  const struct {
    const char* What;
    std::vector<std::uint8_t> Bytes;
    std::vector<std::uint8_t> Coded;
  } Cases[] = {
      {"empty", {}, {0x80}},
      {"one byte", {7}, {0x00, 7, 0x80}},
      // The literal takes the first byte of the following repeat.
      {"literal then run", {'A', 'B', 'C', 'C', 'C'}, {0x02, 'A', 'B', 'C', 0xFF, 'C', 0x80}},
      {"run then literal", {5, 5, 5, 6}, {0xFE, 5, 0x00, 6, 0x80}},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(EncodeRunLength(Case.Bytes), Case.Coded) << Case.What;
  }
}

TEST(RunLength, SplitsRunsAndLiteralsAt128) {
  const std::vector<std::uint8_t> Coded = EncodeRunLength(std::vector<std::uint8_t>(300, 9));
  // 300 equal bytes split into 128 + 128 + 44, so the length bytes are 257 - 128 = 129 twice and
  // 257 - 44 = 213.
  EXPECT_EQ(Coded, (std::vector<std::uint8_t>{129, 9, 129, 9, 213, 9, 128}));

  std::vector<std::uint8_t> Rising(200);
  for (std::size_t Index = 0; Index < Rising.size(); ++Index) Rising[Index] = static_cast<std::uint8_t>(Index);
  const std::vector<std::uint8_t> Literals = EncodeRunLength(Rising);
  // 200 different bytes make literals of 128 and 72, each behind its length byte, and then the end
  // byte: 203 in all. The second length byte stands at 1 + 128 = 129 and holds 72 - 1.
  ASSERT_EQ(Literals.size(), 1 + 128 + 1 + 72 + 1u);
  EXPECT_EQ(Literals[0], 127);
  EXPECT_EQ(Literals[129], 71);
}

// Mixed content of every kind decodes back to itself, within the bound.
TEST(RunLength, DecodesBackToTheInput) {
  std::vector<std::uint8_t> Bytes;
  std::uint32_t Seed = 12345;
  for (int Piece = 0; Piece < 400; ++Piece) {
    // A fixed start value and unsigned arithmetic that wraps give the same input on every run.
    Seed = Seed * 1103515245u + 12345u;
    const std::uint8_t Value = static_cast<std::uint8_t>(Seed >> 24);
    // When two chosen bits are both zero the piece is a run of 0 to 299 bytes, which can pass the
    // 128 limit; otherwise it is a single byte. A run of 0 adds nothing.
    const std::size_t Repeat = (Seed >> 8) % 4 == 0 ? (Seed >> 12) % 300 : 1;
    Bytes.insert(Bytes.end(), Repeat, Value);
  }
  const std::vector<std::uint8_t> Coded = EncodeRunLength(Bytes);
  EXPECT_EQ(Decode(Coded), Bytes);
  // Alternating pairs are the costliest input.
  const std::vector<std::uint8_t> Worst = {1, 2, 2, 3, 4, 4, 5, 6, 6, 7};
  EXPECT_EQ(Decode(EncodeRunLength(Worst)), Worst);
}

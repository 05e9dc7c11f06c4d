// The fax coders on their own: every code, the layout of strips (EOL codes,
// byte alignment, bit order), round trips through all four coders, and
// damaged data, which must never make a decoder write past its row.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>

#include "bytehash.h"
#include "ccittcodes.h"
#include "ccittimages.h"

namespace {

using ccitttest::TBytes;
using ccitttest::TFaxCoder;
using ccitttest::TFaxImage;

// Bits written as text, most significant first, padded with zeros to bytes.
TBytes BitBytes(std::string_view Text) {
  TBytes Bytes((Text.size() + 7) / 8, 0);
  for (std::size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] == '1') Bytes[I / 8] |= static_cast<std::uint8_t>(0x80 >> (I % 8));
  }
  return Bytes;
}

// Count bits of Bytes from bit From on, as text.
std::string BitText(const TBytes& Bytes, std::int64_t From, std::int64_t Count) {
  std::string Text;
  for (std::int64_t I = From; I < From + Count; ++I) {
    const std::size_t Byte = static_cast<std::size_t>(I / 8);
    Text += Byte < Bytes.size() && ((Bytes[Byte] >> (7 - I % 8)) & 1) != 0 ? '1' : '0';
  }
  return Text;
}

TBytes Reversed(TBytes Bytes) {
  for (std::uint8_t& Byte : Bytes) Byte = ReversedCcittByte(Byte);
  return Bytes;
}

TFaxImage Uniform(std::int32_t Width, std::int32_t Height, std::uint8_t Fill) {
  TFaxImage Image;
  Image.Width = Width;
  Image.Rows.assign(static_cast<std::size_t>(Height), TBytes(ccitttest::RowBytes(Width), Fill));
  return Image;
}

TEST(CcittCodes, EveryCodeDecodesToItsOwnEntryAtEveryBitOffset) {
  for (const TCcittColour Colour : {ccWhite, ccBlack}) {
    for (std::int32_t Entry = 0; Entry < CcittCodeCount; ++Entry) {
      const TCcittCode& Code = CcittCodeOf(Colour, Entry);
      // 32 bits are read from the byte of the position: codes longer than 25
      // bits fit only from a byte's first bits.
      const std::int32_t LastOffset = Code.Length <= 25 ? 7 : 32 - Code.Length;
      for (std::int32_t Offset = 0; Offset <= LastOffset; ++Offset) {
        std::string Text(static_cast<std::size_t>(Offset), '1');
        for (std::int32_t Bit = Code.Length - 1; Bit >= 0; --Bit) Text += ((Code.Bits >> Bit) & 1) != 0 ? '1' : '0';
        Text += "1111111";
        const TBytes Bytes = BitBytes(Text);
        EXPECT_EQ(DecodeCcittCode(Colour, TCcittBitSource(Bytes, 1), Offset), Entry) << Colour << " " << Offset;
        EXPECT_EQ(DecodeCcittCode(Colour, TCcittBitSource(Reversed(Bytes), 2), Offset), Entry) << Colour;
      }
    }
  }
  // Past the data: the end; bits that begin no code: none.
  const TBytes Ones = BitBytes("11111111");
  EXPECT_EQ(DecodeCcittCode(ccWhite, TCcittBitSource(Ones, 1), 8), CcittLastEntry);
  const TBytes Zeros(5, 0);
  EXPECT_EQ(DecodeCcittCode(ccBlack, TCcittBitSource(Zeros, 1), 0), CcittNoCode);
}

TEST(CcittEncode, RowLayouts) {
  struct TCase {
    const char* What;
    std::int32_t Width;
    std::uint8_t Fill;
    std::string Bits;
  };
  const TCase Cases[] = {
      // Makeup 1728 and terminating 0; no black run follows the full row.
      {"white row of 1728", 1728, 0x00,
       "010011011"
       "00110101"
       "0000000"},
      // The extended makeup code of 2560, then the terminating code of 40.
      {"white run of 2600", 2600, 0x00,
       "000000011111"
       "00101001"
       "0000"},
      // A white run of 0 comes first; black 7 then ends the row.
      {"black row of 7", 7, 0xFE,
       "00110101"
       "00011"
       "000"},
  };
  for (const TCase& Case : Cases) {
    const TBytes Encoded = ccitttest::EncodeFax(Uniform(Case.Width, 1, Case.Fill), TFaxCoder::Rle, 1);
    EXPECT_EQ(Encoded, BitBytes(Case.Bits)) << Case.What;
  }
  // That last row takes 13 bits: the decoder says 2 bytes.
  TBytes Row(1);
  EXPECT_EQ(DecodeCcittRleRow(Row.data(), BitBytes(Cases[2].Bits), 1, 7), 2u);
  EXPECT_EQ(Row[0] & 0xFE, 0);
}

TEST(CcittEncode, Group3TwoDimensionalStripLayout) {
  const TFaxImage Image = ccitttest::RandomFaxImage(300, 3, 7);
  const TBytes Strip = ccitttest::EncodeFax(Image, TFaxCoder::G3TwoD, 1);
  const std::string Eol = "000000000001";
  // EOL with tag 1: the first row in one dimension, its runs following.
  EXPECT_EQ(BitText(Strip, 0, 13), Eol + "1");
  std::vector<std::uint8_t> Row(ccitttest::RowBytes(300));
  std::int64_t Position = DecodeCcittG3Row1D(Row.data(), Strip, 1, 13, 300);
  // The other rows: EOL with tag 0.
  std::vector<std::uint8_t> Reference(Row);
  std::vector<std::int32_t> ReferenceChanges;
  for (std::int32_t Y = 1; Y < 3; ++Y) {
    EXPECT_EQ(BitText(Strip, Position, 13), Eol + "0") << Y;
    Position = DecodeCcitt2DRow(Row.data(), Strip, true, 1, Position, Reference.data(), ReferenceChanges, 300);
  }
  // One more EOL, then zero bits to the byte boundary where the strip ends.
  EXPECT_EQ(BitText(Strip, Position, 12), Eol);
  EXPECT_EQ(static_cast<std::int64_t>(Strip.size()), (Position + 12 + 7) / 8);
  EXPECT_EQ(BitText(Strip, Position + 12, static_cast<std::int64_t>(Strip.size()) * 8 - Position - 12),
            std::string(static_cast<std::size_t>(Strip.size() * 8 - static_cast<std::size_t>(Position) - 12), '0'));
}

TEST(CcittEncode, Group4StripEndsWithTwoEolCodes) {
  const TFaxImage Image = ccitttest::RandomFaxImage(77, 5, 3);
  const TBytes Strip = ccitttest::EncodeFax(Image, TFaxCoder::G4, 1);
  std::vector<std::uint8_t> Row(ccitttest::RowBytes(77));
  std::vector<std::uint8_t> Reference(Row.size(), 0xFF);
  std::vector<std::int32_t> ReferenceChanges;
  std::int64_t Position = 0;
  for (std::int32_t Y = 0; Y < 5; ++Y) {
    Position = DecodeCcitt2DRow(Row.data(), Strip, false, 1, Position, Reference.data(), ReferenceChanges, 77);
  }
  EXPECT_EQ(BitText(Strip, Position, 24), "000000000001000000000001");
  EXPECT_EQ(static_cast<std::int64_t>(Strip.size()), (Position + 24 + 7) / 8);
  EXPECT_EQ(BitText(Strip, Position + 24, static_cast<std::int64_t>(Strip.size()) * 8 - Position - 24),
            std::string(static_cast<std::size_t>(Strip.size() * 8 - static_cast<std::size_t>(Position) - 24), '0'));
}

// A row's changing elements are read a word at a time, long runs eight bytes
// at a time: rows that end inside a word, runs across words, and bits past
// the last pixel that are set, in either bit value of black.
TEST(CcittChanges, AreThePixelsThatDifferFromTheOneBefore) {
  std::mt19937 Random(3);
  for (const std::int32_t Width : {1, 7, 8, 31, 32, 33, 63, 64, 65, 95, 1000}) {
    for (const std::uint32_t Black : {0u, 1u}) {
      for (std::int32_t Trial = 0; Trial < 20; ++Trial) {
        TBytes Row(ccitttest::RowBytes(Width));
        // Runs of 1 to 100 pixels, then set bits past the row.
        std::uint32_t Bit = Random() % 2;
        for (std::int32_t X = 0; X < Width; Bit ^= 1u) {
          for (std::int32_t End = std::min<std::int32_t>(Width, X + 1 + static_cast<std::int32_t>(Random() % 100));
               X < End; ++X) {
            if (Bit != 0) Row[static_cast<std::size_t>(X / 8)] |= static_cast<std::uint8_t>(0x80 >> (X % 8));
          }
        }
        Row.back() |= static_cast<std::uint8_t>(0xFFu >> (Width % 8 == 0 ? 8 : Width % 8));
        std::vector<std::int32_t> Expected;
        std::uint32_t Before = Black ^ 1u;
        for (std::int32_t X = 0; X < Width; ++X) {
          const std::uint32_t Pixel = (Row[static_cast<std::size_t>(X / 8)] >> (7 - X % 8)) & 1u;
          if (Pixel != Before) Expected.push_back(X);
          Before = Pixel;
        }
        Expected.insert(Expected.end(), 3, Width);
        std::vector<std::int32_t> Changes(5, -1);
        FindCcittChanges(Row.data(), Width, Black, Changes);
        Changes.resize(Expected.size());
        EXPECT_EQ(Changes, Expected) << Width << " " << Black;
      }
    }
  }
}

TEST(CcittCoders, EveryCoderRoundTripsInBothFillOrders) {
  const TFaxCoder Coders[] = {TFaxCoder::Rle, TFaxCoder::G3OneD, TFaxCoder::G3TwoD, TFaxCoder::G4};
  const std::int32_t Widths[] = {1, 7, 8, 9, 300, 2800, 5300};
  for (const std::int32_t Width : Widths) {
    const TFaxImage Image = ccitttest::RandomFaxImage(Width, 40, static_cast<std::uint32_t>(Width));
    for (const TFaxCoder Coder : Coders) {
      SCOPED_TRACE("width " + std::to_string(Width) + " coder " + std::to_string(static_cast<int>(Coder)));
      const TBytes MostFirst = ccitttest::EncodeFax(Image, Coder, 1);
      const TBytes LeastFirst = ccitttest::EncodeFax(Image, Coder, 2);
      // FillOrder 2 holds the same bits, each byte reversed.
      EXPECT_EQ(LeastFirst, Reversed(MostFirst));
      bool GuardsKept = false;
      EXPECT_EQ(ccitttest::FirstDifferentRow(ccitttest::DecodeFax(MostFirst, Coder, 1, Width, 40, &GuardsKept), Image),
                -1);
      EXPECT_TRUE(GuardsKept);
      EXPECT_EQ(ccitttest::FirstDifferentRow(ccitttest::DecodeFax(LeastFirst, Coder, 2, Width, 40), Image), -1);
    }
  }
}

// The coded bytes of every coder are pinned: pages written before stay byte
// for byte what the encoders write now.
TEST(CcittCoders, EncodedStripsStayByteForByteTheSame) {
  struct TCase {
    std::int32_t Width;
    TFaxCoder Coder;
    std::size_t Size;
    std::uint64_t Hash;
  };
  const TCase Cases[] = {
      {1, TFaxCoder::G4, 18, 0x429ef345b8577e1fULL},           {300, TFaxCoder::Rle, 1017, 0xb7879d9f4f6f3053ULL},
      {300, TFaxCoder::G3OneD, 1084, 0x287ad59df96c2d5aULL},   {300, TFaxCoder::G3TwoD, 1027, 0xb352bec2002d40b0ULL},
      {300, TFaxCoder::G4, 941, 0x652246c010b0e9a3ULL},        {2800, TFaxCoder::Rle, 7282, 0x50a7b48026c3535dULL},
      {2800, TFaxCoder::G3TwoD, 7107, 0xecec02ff996c102fULL},  {4960, TFaxCoder::G4, 13516, 0x44e94d43030c99d8ULL},
      {5300, TFaxCoder::G3OneD, 20147, 0xa09f1361701b91bcULL}, {5300, TFaxCoder::G4, 19995, 0x31215926caca5b9ULL},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE("width " + std::to_string(Case.Width) + " coder " + std::to_string(static_cast<int>(Case.Coder)));
    const TBytes Strip = ccitttest::EncodeFax(ccitttest::RandomFaxImage(Case.Width, 60, 17), Case.Coder, 1);
    EXPECT_EQ(Strip.size(), Case.Size);
    EXPECT_EQ(Fnv1a(Strip), Case.Hash);
  }
}

TEST(CcittDecode, OneDimensionalRowsSkipLeadingEolCodes) {
  // Fill bits before an EOL, a second EOL, then white 2, black 3, white 3.
  const std::string Row =
      "0111"
      "10"
      "1000";
  for (const std::string& Prefix : {std::string(), std::string("000000000001"), std::string("0000000") + "000000000001",
                                    std::string("000000000001") + "00000000000000000001"}) {
    const TBytes Data = BitBytes("101" + Prefix + Row);
    TBytes Decoded(1);
    EXPECT_EQ(DecodeCcittG3Row1D(Decoded.data(), Data, 1, 3, 8),
              static_cast<std::int64_t>(3 + Prefix.size() + Row.size()));
    EXPECT_EQ(Decoded[0], 0xC7) << Prefix;
  }
}

TEST(CcittDecode, DataThatEndsMidRowLeavesTheRestWhite) {
  // White 2, then black 1728 (a makeup code with no terminating code).
  const TBytes Data = BitBytes(
      "0111"
      "0000001100101");
  TBytes Row(ccitttest::RowBytes(2000));
  DecodeCcittG3Row1D(Row.data(), Data, 1, 0, 2000);
  EXPECT_EQ(Row[0], 0xC0);
  EXPECT_EQ(Row[215], 0x00);
  EXPECT_EQ(Row[216], 0x3F);
  EXPECT_EQ(Row.back(), 0xFF);
}

// Runs that reach past the row, codes that stand for nothing, and strips
// cut short or mutated: the decoders stay within each row and within the data.
TEST(CcittDecode, DamagedStripsStayWithinTheirRows) {
  // A black run of 2560 + 63 in a row of 10 pixels, then a white run past it.
  const TBytes Long = BitBytes(
      "00110101"
      "000000011111"
      "000001100111"
      "010011011"
      "00110101");
  bool GuardsKept = false;
  const TFaxImage Decoded = ccitttest::DecodeFax(Long, TFaxCoder::Rle, 1, 10, 1, &GuardsKept);
  EXPECT_TRUE(GuardsKept);
  EXPECT_EQ(Decoded.Rows[0], (TBytes{0xFF, 0xC0}));
  // Vertical codes that point before the row and past it.
  const TBytes Vertical = BitBytes(
      "0000010"
      "0000011"
      "0000011"
      "0000011"
      "000011"
      "1");
  for (const TFaxCoder Coder : {TFaxCoder::G3TwoD, TFaxCoder::G4}) {
    ccitttest::DecodeFax(Vertical, Coder, 1, 3, 4, &GuardsKept);
    EXPECT_TRUE(GuardsKept);
  }

  const TFaxImage Image = ccitttest::RandomFaxImage(333, 12, 11);
  std::mt19937 Random(5);
  for (const TFaxCoder Coder : {TFaxCoder::Rle, TFaxCoder::G3OneD, TFaxCoder::G3TwoD, TFaxCoder::G4}) {
    const TBytes Strip = ccitttest::EncodeFax(Image, Coder, 1);
    for (std::size_t Length = 0; Length < Strip.size(); Length += 1 + Length / 8) {
      ccitttest::DecodeFax(std::span(Strip.data(), Length), Coder, 1, 333, 12, &GuardsKept);
      EXPECT_TRUE(GuardsKept) << Length;
    }
    for (std::int32_t Trial = 0; Trial < 200; ++Trial) {
      TBytes Mutated = Strip;
      for (std::int32_t Flip = 0; Flip < 1 + Trial % 5; ++Flip) {
        Mutated[Random() % Mutated.size()] = static_cast<std::uint8_t>(Random());
      }
      ccitttest::DecodeFax(Mutated, Coder, 1, 333, 12, &GuardsKept);
      EXPECT_TRUE(GuardsKept) << Trial;
    }
  }
}

}  // namespace

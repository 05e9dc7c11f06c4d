#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ieraw_decoding.h"
#include "rawfixtures.h"

namespace {

// A small picture set up by hand: the geometry the cameras' rows give,
// shrunk so that the files stay a few bytes long.
void SetGeometry(TCameraRawContext& Context, std::int32_t Height, std::int32_t Width, std::int32_t RawWidth) {
  Context.Height = Height;
  Context.Width = Width;
  Context.RawWidth = RawWidth;
  Context.RawHeight = Height;
  Context.Filters = 0x94949494;
}

// A 12-bit value for each sensor position that differs from its neighbours.
std::uint32_t TwelveBitValue(std::int32_t Row, std::int32_t Column) {
  return static_cast<std::uint32_t>(Row * 613 + Column * 37 + 101) & 4095;
}

// Rows of 12-bit values, in the order given, through the bit writer; with
// Padding, that byte after every tenth value.
TRawBytes TwelveBitRows(const std::vector<std::int32_t>& Rows, std::int32_t Columns,
                        std::optional<std::uint8_t> Padding = std::nullopt) {
  TRawBitWriter Writer;
  for (const std::int32_t Row : Rows) {
    for (std::int32_t Column = 0; Column < Columns; ++Column) {
      Writer.Put(TwelveBitValue(Row, Column), 12);
      if (Padding && Column % 10 == 9) Writer.Put(*Padding, 8);
    }
  }
  return Writer.Bytes();
}

void Place(TRawBytes& File, std::size_t At, const TRawBytes& Part) {
  if (File.size() < At + Part.size()) File.resize(At + Part.size());
  std::copy(Part.begin(), Part.end(), File.begin() + static_cast<std::ptrdiff_t>(At));
}

void ExpectTwelveBitPicture(const TRawDecodeRun& Run, const std::string& Name) {
  for (std::int32_t Row = 0; Row < Run.Context.Height; ++Row) {
    for (std::int32_t Column = 0; Column < Run.Context.Width; ++Column) {
      ASSERT_EQ(Run.Sample(Row, Column), TwelveBitValue(Row, Column) * 4) << Name << " at " << Row << ", " << Column;
    }
  }
}

TEST(CameraRawPackedDecoders, NikonRowsKeepTheirFieldsAndPadding) {
  constexpr std::int32_t Columns = 20;
  const struct {
    const char* Model;
    std::int32_t Compression;
    std::function<TRawBytes()> File;
  } Cases[] = {
      // The small E cameras start the second field in the middle of the file.
      {"E990", 0,
       [] {
         TRawBytes File(512, 0);
         Place(File, 0, TwelveBitRows({0, 2}, Columns));
         Place(File, 256, TwelveBitRows({1, 3}, Columns));
         return File;
       }},
      // The larger ones store it right after the first.
      {"E5700", 0,
       [] {
         return TwelveBitRows({0, 2, 1, 3}, Columns);
       }},
      // The D100's plain rows carry a padding byte after every 10 values.
      {"D100", 34713,
       [] {
         return TwelveBitRows({0, 1, 2, 3}, Columns, 0xA5);
       }},
      {"D1X", 34713,
       [] {
         return TwelveBitRows({0, 1, 2, 3}, Columns, 0xA5);
       }},
      {"D100", 1,
       [] {
         return TwelveBitRows({0, 1, 2, 3}, Columns);
       }},
  };
  for (const auto& Case : Cases) {
    TRawDecodeRun Run(Case.File());
    SetGeometry(Run.Context, 4, Columns, Columns);
    Run.Context.Model = Case.Model;
    Run.Context.TiffCompression = Case.Compression;
    Run.Decode(nikon_packed12_load_raw);
    ExpectTwelveBitPicture(Run, Case.Model);
  }
}

TEST(CameraRawPackedDecoders, NikonColumnsCountFromTheLeftMargin) {
  TRawDecodeRun Run(TwelveBitRows({0, 1}, 8));
  SetGeometry(Run.Context, 2, 5, 8);
  Run.Context.Model = "D1";
  Run.Context.LeftMargin = 3;
  Run.Decode(nikon_packed12_load_raw);
  for (std::int32_t Row = 0; Row < 2; ++Row) {
    for (std::int32_t Column = 0; Column < 5; ++Column) {
      EXPECT_EQ(Run.Sample(Row, Column), TwelveBitValue(Row, Column + 3) * 4);
    }
  }
}

TEST(CameraRawPackedDecoders, OnePictureRowHasNoSecondField) {
  // Two fields of half a row each would divide by zero.
  for (const TRawDecoder Decoder : {nikon_packed12_load_raw, olympus_interlaced_load_raw}) {
    TRawDecodeRun Run(TwelveBitRows({0}, 6));
    SetGeometry(Run.Context, 1, 6, 6);
    Run.Context.Model = "E5700";
    Run.Decode(Decoder);
    ExpectTwelveBitPicture(Run, "one row");
  }
}

// Pairs of the Rollei's layout: pixel values a..e take the low 10 bits of
// byte pairs whose first bytes carry the 30 bits of the three values f..h.
TRawBytes RolleiGroup(const std::uint32_t (&First)[5], const std::uint32_t (&Second)[3]) {
  const std::uint32_t Accumulator = Second[0] << 20 | Second[1] << 10 | Second[2];
  TRawBytes Group;
  for (int Pair = 0; Pair < 5; ++Pair) {
    const std::uint32_t Top = Accumulator >> (24 - 6 * Pair) & 63;
    Group.push_back(static_cast<std::uint8_t>(Top << 2 | First[Pair] >> 8));
    Group.push_back(static_cast<std::uint8_t>(First[Pair] & 0xFF));
  }
  return Group;
}

TEST(CameraRawPackedDecoders, RolleiTakesThreeValuesFromEachGroupsAccumulator) {
  // 16 pixels: 0..9 from the byte pairs, 10..15 from the accumulators (bit
  // offsets 20, 10 and 0).
  constexpr std::uint32_t Pixels[16] = {1, 1023, 512, 3, 700, 255, 256, 1, 999, 64, 1000, 2, 513, 17, 768, 1022};
  TRawBytes File =
      RolleiGroup({Pixels[0], Pixels[1], Pixels[2], Pixels[3], Pixels[4]}, {Pixels[10], Pixels[11], Pixels[12]});
  Place(File, 10,
        RolleiGroup({Pixels[5], Pixels[6], Pixels[7], Pixels[8], Pixels[9]}, {Pixels[13], Pixels[14], Pixels[15]}));
  TRawDecodeRun Run(File);
  // Raw rows of 8; the picture leaves out the first stored column.
  SetGeometry(Run.Context, 2, 7, 8);
  Run.Context.LeftMargin = 1;
  Run.Decode(rollei_packed10_load_raw);
  for (std::int32_t Row = 0; Row < 2; ++Row) {
    for (std::int32_t Column = 0; Column < 7; ++Column) {
      EXPECT_EQ(Run.Sample(Row, Column), Pixels[Row * 8 + Column + 1] * 16) << Row << ", " << Column;
    }
  }
}

TEST(CameraRawPackedDecoders, UnpackedWordsInTheirOrderAndShift) {
  const struct {
    bool BigEndian;
    std::int32_t Shift;
    TRawBytes Word;
    std::uint16_t Expected;
  } Cases[] = {
      {true, 0, {0x12, 0x34}, 0x1234},  {true, 2, {0xFF, 0xFF}, 0x3FFF},  {true, -2, {0x0F, 0xFF}, 0x3FFC},
      {true, -4, {0x0F, 0xFF}, 0xFFF0}, {false, 2, {0x34, 0x12}, 0x048D}, {true, -4, {0xFF, 0xFF}, 0xFFF0},
  };
  for (const auto& Case : Cases) {
    TRawBytes File = {0, 0};
    File.insert(File.end(), Case.Word.begin(), Case.Word.end());
    TRawDecodeRun Run(File);
    SetGeometry(Run.Context, 1, 2, 2);
    Run.Context.LoaderBigEndian = Case.BigEndian;
    Run.Context.LoaderShift = Case.Shift;
    Run.Decode(unpacked_load_raw);
    EXPECT_EQ(Run.Sample(0, 1), Case.Expected) << Case.BigEndian << " " << Case.Shift;
  }
}

// The PowerShot 600's bytes for 8 values: the high 8 bits each in a byte,
// the low 2 bits of the first four in byte 1 and of the last four in byte 9.
TRawBytes Ps600Group(const std::uint32_t (&S)[8]) {
  return {static_cast<std::uint8_t>(S[0] >> 2),
          static_cast<std::uint8_t>((S[0] & 3) << 6 | (S[1] & 3) << 4 | (S[2] & 3) << 2 | (S[3] & 3)),
          static_cast<std::uint8_t>(S[1] >> 2),
          static_cast<std::uint8_t>(S[2] >> 2),
          static_cast<std::uint8_t>(S[3] >> 2),
          static_cast<std::uint8_t>(S[4] >> 2),
          static_cast<std::uint8_t>(S[5] >> 2),
          static_cast<std::uint8_t>(S[6] >> 2),
          static_cast<std::uint8_t>(S[7] >> 2),
          static_cast<std::uint8_t>((S[7] & 3) << 6 | (S[6] & 3) << 4 | (S[5] & 3) << 2 | (S[4] & 3))};
}

std::uint32_t TenBitValue(std::int32_t Row, std::int32_t Column) {
  return static_cast<std::uint32_t>(Row * 331 + Column * 29 + 7) & 1023;
}

TEST(CameraRawPackedDecoders, CanonPowerShot600StoresEvenRowsFirstAndMeasuresItsBlack) {
  constexpr std::int32_t Height = 3;
  constexpr std::int32_t Width = 854;
  TRawBytes File;
  std::uint64_t MaskedSum = 0;
  for (const std::int32_t Row : {0, 2, 1}) {
    for (std::int32_t Column = 0; Column < 896; Column += 8) {
      std::uint32_t Values[8];
      for (std::int32_t Index = 0; Index < 8; ++Index) {
        Values[Index] = TenBitValue(Row, Column + Index);
        if (Column + Index >= Width) MaskedSum += Values[Index];
      }
      const TRawBytes Group = Ps600Group(Values);
      File.insert(File.end(), Group.begin(), Group.end());
    }
  }
  TRawDecodeRun Run(File);
  SetGeometry(Run.Context, Height, Width, Width);
  Run.Decode(canon_ps600_load_raw);
  for (std::int32_t Row = 0; Row < Height; ++Row) {
    for (std::int32_t Column = 0; Column < Width; ++Column) {
      ASSERT_EQ(Run.Sample(Row, Column), TenBitValue(Row, Column) * 16) << Row << ", " << Column;
    }
  }
  EXPECT_EQ(Run.Context.BlackLevel, static_cast<std::int32_t>(MaskedSum * 16 / ((896 - Width) * Height)));
}

// The other PowerShots: a stream of 10-bit values in little-endian words.
TRawBytes CanonPacked10Rows(std::int32_t Rows, std::int32_t RawWidth) {
  TRawBitWriter Writer;
  for (std::int32_t Row = 0; Row < Rows; ++Row) {
    for (std::int32_t Column = 0; Column < RawWidth; ++Column) Writer.Put(TenBitValue(Row, Column), 10);
  }
  TRawBytes Bytes = Writer.Bytes();
  for (std::size_t Index = 0; Index + 1 < Bytes.size(); Index += 2) std::swap(Bytes[Index], Bytes[Index + 1]);
  return Bytes;
}

TEST(CameraRawPackedDecoders, CanonPacked10MeasuresBlackOnlyWhereColumnsAreMasked) {
  const struct {
    std::int32_t Width;
    std::int32_t RawWidth;
    std::int32_t ExpectedBlack;
  } Cases[] = {
      // Masked columns 12..15 in each of 3 rows.
      {12, 16, -1},
      // No masked column: the black level stays as identification set it.
      {16, 16, 77},
  };
  for (const auto& Case : Cases) {
    TRawDecodeRun Run(CanonPacked10Rows(3, Case.RawWidth));
    SetGeometry(Run.Context, 3, Case.Width, Case.RawWidth);
    Run.Context.BlackLevel = 77;
    Run.Decode(canon_packed10_load_raw);
    std::uint64_t MaskedSum = 0;
    for (std::int32_t Row = 0; Row < 3; ++Row) {
      for (std::int32_t Column = 0; Column < Case.RawWidth; ++Column) {
        if (Column < Case.Width) {
          ASSERT_EQ(Run.Sample(Row, Column), TenBitValue(Row, Column) * 16) << Row << ", " << Column;
        } else {
          MaskedSum += TenBitValue(Row, Column);
        }
      }
    }
    const std::int32_t Masked = Case.RawWidth - Case.Width;
    const std::int32_t Black =
        Case.ExpectedBlack >= 0 ? Case.ExpectedBlack : static_cast<std::int32_t>(MaskedSum * 16 / (Masked * 3));
    EXPECT_EQ(Run.Context.BlackLevel, Black) << Case.Width;
  }
}

void PutWord(TRawBytes& Bytes, std::size_t At, std::uint16_t Word, bool BigEndian) {
  Bytes[At + (BigEndian ? 0 : 1)] = static_cast<std::uint8_t>(Word >> 8);
  Bytes[At + (BigEndian ? 1 : 0)] = static_cast<std::uint8_t>(Word);
}

std::uint16_t WordValue(std::int32_t Row, std::int32_t Word) {
  return static_cast<std::uint16_t>((Row * 1009 + Word * 13 + 3) & 0x3FFF);
}

TEST(CameraRawPackedDecoders, FujiRowsRunDiagonallyAcrossThePicture) {
  struct TFujiCase {
    const char* Name;
    TRawDecoder Decoder;
    std::size_t HeaderBytes;
    std::size_t RowWords;
    bool BigEndian;
    bool UseSecondary;
    // The S2Pro's rows run down from the top; the others' run up from the
    // left edge. Corner is the picture row or column where row 0 begins.
    bool RowsRunDown;
    std::int32_t Corner;
    std::int32_t StoredWords;
    std::int32_t FirstWord;
    std::uint16_t Scale;
    // A picture that holds the sites of the first rows.
    std::int32_t Height;
    std::int32_t Width;
  };
  const TFujiCase Cases[] = {
      {"S2Pro", fuji_s2pro_load_raw, 141376, 2944, true, false, true, 2143, 2880, 0, 4, 1443, 3583},
      {"S5000", fuji_s5000_load_raw, 11824, 1472, false, false, false, 1423, 1424, 0, 4, 1425, 1426},
      {"S7000", fuji_s7000_load_raw, 0, 2048, false, false, false, 2047, 2048, 0, 4, 2049, 2050},
      {"F700", fuji_dual_load_raw, 0, 2944, false, false, false, 1439, 1440, 16, 1, 1441, 1442},
      {"F700 secondary", fuji_dual_load_raw, 0, 2944, false, true, false, 1439, 1440, 16 + 1472, 1, 1441, 1442},
  };
  // Three stored rows of each; the data then ends, and the rest of the
  // picture stays empty.
  constexpr std::int32_t Rows = 3;
  for (const TFujiCase& Case : Cases) {
    TRawBytes File(Case.HeaderBytes + Rows * Case.RowWords * 2, 0);
    for (std::int32_t Row = 0; Row < Rows; ++Row) {
      for (std::size_t Word = 0; Word < Case.RowWords; ++Word) {
        PutWord(File, Case.HeaderBytes + (Row * Case.RowWords + Word) * 2,
                WordValue(Row, static_cast<std::int32_t>(Word)), Case.BigEndian);
      }
    }
    TRawDecodeRun Run(File);
    SetGeometry(Run.Context, Case.Height, Case.Width, 0);
    Run.Context.UseSecondary = Case.UseSecondary;
    Run.Decode(Case.Decoder);
    EXPECT_TRUE(Run.Context.FujiRotate) << Case.Name;
    std::size_t Stored = 0;
    for (std::int32_t Row = 0; Row < Rows; ++Row) {
      for (std::int32_t Word = 0; Word < Case.StoredWords; ++Word) {
        const auto [PictureRow, PictureColumn] = Case.RowsRunDown
                                                     ? std::pair{Row + (Word + 1) / 2, Case.Corner - Row + Word / 2}
                                                     : std::pair{Case.Corner - Word + Row / 2, Word + (Row + 1) / 2};
        ASSERT_EQ(Run.Sample(PictureRow, PictureColumn),
                  static_cast<std::uint16_t>(WordValue(Row, Case.FirstWord + Word) * Case.Scale))
            << Case.Name << " row " << Row << " word " << Word;
        ++Stored;
      }
    }
    std::size_t NonZero = 0;
    for (const TCameraRawPixel& Pixel : Run.Context.Image) NonZero += Pixel != TCameraRawPixel{};
    EXPECT_LE(NonZero, Stored) << Case.Name;
  }
}

TEST(CameraRawPackedDecoders, ImaconRowsAreStoredBottomUpAndMirrored) {
  constexpr std::size_t DataStart = 49384;
  constexpr std::int32_t Height = 2;
  TRawBytes File(DataStart + Height * 8180, 0);
  for (std::int32_t Row = 0; Row < Height; ++Row) {
    for (std::int32_t Word = 0; Word < 4090; ++Word) {
      PutWord(File, DataStart + static_cast<std::size_t>(Row * 4090 + Word) * 2, WordValue(Row, Word), false);
    }
  }
  // A picture wider than the stored rows keeps its first columns empty.
  for (const std::int32_t Width : {4090, 5, 4092}) {
    TRawDecodeRun Run(File);
    SetGeometry(Run.Context, Height, Width, Width);
    Run.Decode(imacon_reversed_load_raw);
    for (std::int32_t Column = 0; Column < Width; ++Column) {
      const std::int32_t Word = Width - 1 - Column;
      for (std::int32_t Row = 0; Row < Height; ++Row) {
        ASSERT_EQ(Run.Sample(Height - 1 - Row, Column), Word < 4090 ? WordValue(Row, Word) : 0)
            << Width << ": " << Row << ", " << Column;
      }
    }
  }
}

TEST(CameraRawPackedDecoders, PhaseOneWordsLoseTheirMasks) {
  constexpr std::uint16_t FirstKey = 0x1234;
  constexpr std::uint16_t SecondKey = 0xF00F;
  constexpr std::int32_t RawWidth = 200;
  constexpr std::int32_t TopMargin = 1;
  constexpr std::int32_t Height = 2;
  // The keys lie behind a header of 8 + 4 + length + 296 bytes; the sensor
  // rows count from 12 bytes into the data, the first row masked.
  constexpr std::uint32_t HeaderLength = 20;
  constexpr std::size_t KeysAt = 8 + 4 + HeaderLength + 296;
  constexpr std::size_t RowsAt = 12 + TopMargin * RawWidth * 2;
  TRawBytes File(RowsAt + Height * RawWidth * 2, 0);
  PutWord(File, 10, HeaderLength, true);
  PutWord(File, KeysAt, FirstKey, true);
  PutWord(File, KeysAt + 2, SecondKey, true);
  for (std::int32_t Row = 0; Row < Height; ++Row) {
    for (std::int32_t Word = 0; Word < RawWidth; Word += 2) {
      // The words of a pair swap their odd bits and wear the keys.
      const std::uint16_t Even = WordValue(Row, Word);
      const std::uint16_t Odd = WordValue(Row, Word + 1);
      const auto A = static_cast<std::uint16_t>((Odd & 0xAAAA) | (Even & 0x5555));
      const auto B = static_cast<std::uint16_t>((Even & 0xAAAA) | (Odd & 0x5555));
      const std::size_t At = RowsAt + static_cast<std::size_t>(Row * RawWidth + Word) * 2;
      PutWord(File, At, A ^ FirstKey, true);
      PutWord(File, At + 2, B ^ SecondKey, true);
    }
  }
  // Columns count from the left margin; a picture wider than the rows leaves
  // the columns past them empty.
  for (const std::int32_t Width : {190, 205}) {
    TRawDecodeRun Run(File);
    SetGeometry(Run.Context, Height, Width, RawWidth);
    Run.Context.Order = RawOrderMM;
    Run.Context.TopMargin = TopMargin;
    Run.Context.LeftMargin = 6;
    Run.Decode(phase_one_masked_load_raw);
    for (std::int32_t Row = 0; Row < Height; ++Row) {
      for (std::int32_t Column = 0; Column < Width; ++Column) {
        const std::int32_t Word = Column + 6;
        ASSERT_EQ(Run.Sample(Row, Column), Word < RawWidth ? WordValue(Row, Word) : 0)
            << Width << ": " << Row << ", " << Column;
      }
    }
  }
}

TEST(CameraRawPackedDecoders, SonyKeyStreamStartsFromItsKey) {
  // Zero words come out as the key stream itself; the values are the
  // generator's for key 0x12345678, and the stream goes on across calls.
  TCameraRawContext Context;
  std::uint8_t Words[12] = {};
  sony_f828_decrypt(Context, Words, 3, true, 0x12345678);
  const std::uint32_t Expected[3] = {0x14C5E9BB, 0xA232DC7D, 0x9139894E};
  for (std::size_t Word = 0; Word < 3; ++Word) EXPECT_EQ(GetBE32(&Words[Word * 4]), Expected[Word]) << Word;
  std::uint8_t Later[4 * 200] = {};
  sony_f828_decrypt(Context, Later, 200, false, 0);
  EXPECT_EQ(GetBE32(&Later[199 * 4]), 0x6FA85BACu);
}

TEST(CameraRawPackedDecoders, SonyRowsShareOneKeyStreamAndMaskedColumnsGiveTheBlack) {
  constexpr std::size_t KeyIndexAt = 200896;
  constexpr std::uint8_t KeyIndex = 3;
  constexpr std::uint32_t FileKey = 0xCAFEF00D;
  constexpr std::uint32_t DataKey = 0x01020304;
  constexpr std::size_t HeadAt = 164600;
  constexpr std::size_t DataAt = 862144;
  constexpr std::int32_t RawWidth = 3360;
  constexpr std::int32_t Width = 3288;
  constexpr std::int32_t Height = 3;
  TRawBytes File(DataAt + Height * RawWidth * 2, 0);
  File[KeyIndexAt] = KeyIndex;
  const std::size_t KeyAt = KeyIndexAt + 4 * KeyIndex;
  for (int Byte = 0; Byte < 4; ++Byte) File[KeyAt + Byte] = static_cast<std::uint8_t>(FileKey >> (24 - 8 * Byte));
  // The scrambled head names the data key in its bytes 22..25, low byte first.
  TCameraRawContext Scrambler;
  std::uint8_t Head[40] = {};
  for (int Byte = 0; Byte < 4; ++Byte) Head[22 + Byte] = static_cast<std::uint8_t>(DataKey >> (8 * Byte));
  sony_f828_decrypt(Scrambler, Head, 10, true, FileKey);
  std::copy(std::begin(Head), std::end(Head), File.begin() + HeadAt);
  std::uint64_t MaskedSum = 0;
  for (std::int32_t Row = 0; Row < Height; ++Row) {
    std::uint8_t* Bytes = &File[DataAt + static_cast<std::size_t>(Row * RawWidth) * 2];
    for (std::int32_t Word = 0; Word < RawWidth; ++Word) {
      PutWord(File, DataAt + static_cast<std::size_t>(Row * RawWidth + Word) * 2, WordValue(Row, Word), true);
      if (Word < 3343 && (Word < 5 || Word >= Width + 5)) MaskedSum += WordValue(Row, Word);
    }
    sony_f828_decrypt(Scrambler, Bytes, RawWidth / 2, Row == 0, DataKey);
  }
  TRawDecodeRun Run(File);
  SetGeometry(Run.Context, Height, Width, RawWidth);
  Run.Context.LeftMargin = 5;
  Run.Decode(sony_f828_load_raw);
  for (std::int32_t Row = 0; Row < Height; ++Row) {
    for (std::int32_t Column = 0; Column < Width; ++Column) {
      ASSERT_EQ(Run.Sample(Row, Column), WordValue(Row, Column + 5)) << Row << ", " << Column;
    }
  }
  EXPECT_EQ(Run.Context.BlackLevel, static_cast<std::int32_t>(MaskedSum / ((3343 - Width) * Height)));
  // Rows narrower than the 3343 columns give what they hold: read as rows of
  // 100 words, the first stored row becomes two, one key stream running on.
  TRawDecodeRun Narrow(File);
  SetGeometry(Narrow.Context, 2, 90, 100);
  Narrow.Context.LeftMargin = 5;
  Narrow.Decode(sony_f828_load_raw);
  for (std::int32_t Column = 0; Column < 90; ++Column) {
    ASSERT_EQ(Narrow.Sample(0, Column), WordValue(0, Column + 5)) << Column;
    ASSERT_EQ(Narrow.Sample(1, Column), WordValue(0, Column + 105)) << Column;
  }
}

TEST(CameraRawPackedDecoders, KodakBytesGoThroughTheToneCurve) {
  constexpr std::int32_t Height = 2;
  constexpr std::int32_t RawWidth = 10;
  TRawBytes File(Height * RawWidth);
  TRawNoise(7).Fill(File);
  const struct {
    const char* Model;
    std::int32_t Width;
    std::int32_t LeftMargin;
    bool Identity;
    // -1: the masked columns' average.
    std::int32_t Black;
  } Cases[] = {
      {"DCS420", 7, 2, false, -1},
      {"DCS420", 7, 2, true, -1},
      // The small DC cameras' extra columns hold no black.
      {"DC25", 7, 0, false, 0},
      // Without extra columns the black level stays.
      {"DCS660M", 10, 0, false, 855},
  };
  for (const auto& Case : Cases) {
    TRawDecodeRun Run(File);
    SetGeometry(Run.Context, Height, Case.Width, RawWidth);
    Run.Context.Model = Case.Model;
    Run.Context.LeftMargin = Case.LeftMargin;
    Run.Context.BlackLevel = 855;
    for (std::size_t Index = 0; Index < CameraRawCurveSize; ++Index) {
      Run.Context.KodakCurve[Index] = static_cast<std::uint16_t>(Case.Identity ? Index : 4095 - Index * 3);
    }
    Run.Decode(kodak_easy_load_raw);
    std::uint64_t MaskedSum = 0;
    for (std::int32_t Row = 0; Row < Height; ++Row) {
      for (std::int32_t Stored = 0; Stored < RawWidth; ++Stored) {
        const std::uint32_t Value = Run.Context.KodakCurve[File[static_cast<std::size_t>(Row * RawWidth + Stored)]];
        const std::int32_t Column = Stored - Case.LeftMargin;
        if (Column >= 0 && Column < Case.Width) {
          EXPECT_EQ(Run.Sample(Row, Column), Value * 4) << Case.Model << " " << Row << ", " << Column;
        } else {
          MaskedSum += Value;
        }
      }
    }
    if (Case.Black >= 0) {
      EXPECT_EQ(Run.Context.BlackLevel, Case.Black) << Case.Model;
    } else {
      EXPECT_EQ(Run.Context.BlackLevel, MaskedSum * 4 / ((RawWidth - Case.Width) * Height)) << Case.Model;
    }
  }
}

TEST(CameraRawPackedDecoders, KodakDc120RowsStartAtTheirOwnPlace) {
  constexpr std::int32_t Height = 5;
  TRawBytes File(Height * 848);
  TRawNoise(3).Fill(File);
  TRawDecodeRun Run(File);
  SetGeometry(Run.Context, Height, 848, 848);
  Run.Decode(kodak_dc120_plain_load_raw);
  constexpr std::int32_t Multiplier[4] = {162, 192, 187, 92};
  constexpr std::int32_t Addend[4] = {0, 636, 424, 212};
  for (std::int32_t Row = 0; Row < Height; ++Row) {
    for (std::int32_t Column = 0; Column < 848; ++Column) {
      const std::int32_t Byte = (Row * Multiplier[Row % 4] + Addend[Row % 4] + Column) % 848;
      ASSERT_EQ(Run.Sample(Row, Column), File[static_cast<std::size_t>(Row * 848 + Byte)] * 64)
          << Row << ", " << Column;
    }
  }
}

TEST(CameraRawPackedDecoders, NucoreBmqRowsComeBottomUpInTwoHalves) {
  constexpr std::int32_t Height = 6;
  constexpr std::int32_t Width = 2598;
  TRawBytes File(Height * Width * 2);
  for (std::int32_t Read = 0; Read < Height; ++Read) {
    for (std::int32_t Column = 0; Column < Width; ++Column) {
      PutWord(File, static_cast<std::size_t>(Read * Width + Column) * 2, WordValue(Read, Column) & 0xFFF, false);
    }
  }
  // Read i lands on row height - 1 - i / 2, the odd reads half a picture higher.
  constexpr std::int32_t RowOfRead[Height] = {5, 2, 4, 1, 3, 0};
  for (const char* Model : {"BMQ", "RAW"}) {
    TRawDecodeRun Run(File);
    SetGeometry(Run.Context, Height, Width, Width);
    Run.Context.Model = Model;
    Run.Decode(nucore_load_raw);
    const bool BottomUp = Model[0] == 'B';
    for (std::int32_t Read = 0; Read < Height; ++Read) {
      const std::int32_t Row = BottomUp ? RowOfRead[Read] : Read;
      for (std::int32_t Column = 0; Column < Width; ++Column) {
        ASSERT_EQ(Run.Sample(Row, Column), (WordValue(Read, Column) & 0xFFF) * 4) << Model << " " << Read;
      }
    }
  }
}

TEST(CameraRawPackedDecoders, ProgressCoversTheFirstHalfAndAnAbortStopsTheRows) {
  constexpr std::int32_t Height = 10;
  TRawBytes File(Height * 16, 0xFF);
  for (const bool Abort : {false, true}) {
    TRawDecodeRun Run(File);
    SetGeometry(Run.Context, Height, 16, 16);
    TIEAbortFlag Aborting{false};
    std::vector<std::int32_t> Reported;
    Run.Context.Progress.Aborting = &Aborting;
    Run.Context.Progress.OnProgress = [&](TObject*, std::int32_t Percent) {
      Reported.push_back(Percent);
      // The first report comes before the first row.
      if (Abort) Aborting = true;
    };
    Run.Decode(eight_bit_load_raw);
    if (Abort) {
      EXPECT_EQ(Reported.size(), 1u);
      EXPECT_EQ(Run.Sample(1, 1), 0);
    } else {
      EXPECT_EQ(Reported, (std::vector<std::int32_t>{0, 5, 10, 15, 20, 25, 30, 35, 40, 45}));
      EXPECT_EQ(Run.Sample(Height - 1, 15), 255 * 64);
    }
  }
}

// Sensor data placed after a camera's TIFF directories.
constexpr std::size_t TiffDataAt = 0x1000;

TRawBytes PackedTiffWithData(const TTiffBuilder& Tiff, const TRawBytes& Data) {
  TRawBytes File = Tiff.Build();
  EXPECT_LE(File.size(), TiffDataAt);
  File.resize(TiffDataAt, 0);
  Place(File, TiffDataAt, Data);
  return File;
}

// Rows of big-endian words.
TRawBytes WordRows(std::int32_t Rows, std::int32_t Columns) {
  TRawBytes Bytes(static_cast<std::size_t>(Rows * Columns) * 2);
  for (std::int32_t Row = 0; Row < Rows; ++Row) {
    for (std::int32_t Column = 0; Column < Columns; ++Column) {
      PutWord(Bytes, static_cast<std::size_t>(Row * Columns + Column) * 2, WordValue(Row, Column), true);
    }
  }
  return Bytes;
}

// The Rollei d530flex's 10-bit value of pixel Number.
std::uint32_t RolleiValue(std::int64_t Number) { return static_cast<std::uint32_t>(Number * 37 + 11) & 1023; }

// A Rollei file: 128-byte text records, then the groups of five pixels from
// the front of the sensor and three from the back.
TRawBytes RolleiFile(std::int32_t RawWidth, std::int32_t RawHeight) {
  TRawBytes File;
  for (const std::string& Record :
       {std::string("DSC-Image"), std::string("HDR=1024"), "X  =" + std::to_string(RawWidth),
        "Y  =" + std::to_string(RawHeight), std::string("EOHD")}) {
    File.insert(File.end(), Record.begin(), Record.end());
    File.resize((File.size() + 127) / 128 * 128, 0);
  }
  File.resize(1024, 0);
  const std::int64_t Groups = std::int64_t{RawWidth} * RawHeight / 8;
  for (std::int64_t Group = 0; Group < Groups; ++Group) {
    const std::int64_t First = Group * 5;
    const std::int64_t Second = Groups * 5 + Group * 3;
    const TRawBytes Bytes = RolleiGroup({RolleiValue(First), RolleiValue(First + 1), RolleiValue(First + 2),
                                         RolleiValue(First + 3), RolleiValue(First + 4)},
                                        {RolleiValue(Second), RolleiValue(Second + 1), RolleiValue(Second + 2)});
    File.insert(File.end(), Bytes.begin(), Bytes.end());
  }
  return File;
}

// A camera whose sizes are those of its first directory.
TTiffBuilder NamedTiff(const std::string& Make, const std::string& Model, std::uint32_t Width, std::uint32_t Height) {
  TTiffBuilder Tiff;
  Tiff.Ascii(0, 271, Make);
  Tiff.Ascii(0, 272, Model);
  Tiff.Long(0, 256, Width);
  Tiff.Long(0, 257, Height);
  return Tiff;
}

TEST(CameraRawPackedDecoders, CamerasWithHeadersDecodeThroughIdentification) {
  const struct {
    const char* Name;
    std::function<TRawBytes()> File;
    TCameraRawLoader Loader;
    std::int32_t Height;
    std::int32_t Width;
    std::function<std::uint32_t(std::int32_t, std::int32_t)> Expected;
  } Cases[] = {
      // The D100's plain rows: 6 more values than the directory's width, of
      // which the picture shows 3, and an empty byte after every tenth value
      // (which tells them from compressed data).
      {"Nikon D100",
       [] {
         const TTiffBuilder Tiff =
             CameraRawTiff(false, "NIKON CORPORATION", "NIKON D100 ", 14, 4, 34713, 32803, TiffDataAt);
         return PackedTiffWithData(Tiff, TwelveBitRows({0, 1, 2, 3}, 20, 0));
       },
       TCameraRawLoader::nikon_packed12, 4, 17,
       [](std::int32_t Row, std::int32_t Column) { return TwelveBitValue(Row, Column) * 4; }},
      // Olympus files find their data where the strip offsets point. The
      // C5050Z stores row i at (2i mod h) + i / (h / 2), and its second field
      // starts at the next 2048-byte boundary past the first.
      {"Olympus C5050Z",
       [] {
         TTiffBuilder Tiff = NamedTiff("OLYMPUS OPTICAL CO.,LTD", "C5050Z", 4, 6);
         Tiff.Numbers(0, 273, 4, {TiffDataAt, TiffDataAt + 2048});
         TRawBytes File = PackedTiffWithData(Tiff, TwelveBitRows({0, 2, 4}, 4));
         Place(File, TiffDataAt + 2048, TwelveBitRows({1, 3, 5}, 4));
         return File;
       },
       TCameraRawLoader::olympus_interlaced, 6, 4,
       [](std::int32_t Row, std::int32_t Column) { return TwelveBitValue(Row, Column) * 4; }},
      {"Olympus E-10",
       [] {
         TTiffBuilder Tiff = NamedTiff("OLYMPUS OPTICAL CO.,LTD", "E-10", 6, 4);
         Tiff.Numbers(0, 273, 4, {TiffDataAt, TiffDataAt + 24});
         return PackedTiffWithData(Tiff, WordRows(4, 6));
       },
       TCameraRawLoader::unpacked, 4, 6,
       [](std::int32_t Row, std::int32_t Column) { return WordValue(Row, Column) >> 2u; }},
      {"Leaf",
       [] {
         TTiffBuilder Tiff;
         Tiff.Long(0, 256, 6);
         Tiff.Long(0, 257, 4);
         Tiff.Long(0, 324, TiffDataAt);
         return PackedTiffWithData(Tiff, WordRows(4, 6));
       },
       TCameraRawLoader::unpacked, 4, 6,
       [](std::int32_t Row, std::int32_t Column) { return std::uint32_t{WordValue(Row, Column)}; }},
      {"Rollei d530flex", [] { return RolleiFile(1316, 2); }, TCameraRawLoader::rollei_packed10, 2, 1316,
       [](std::int32_t Row, std::int32_t Column) { return RolleiValue(Row * 1316 + Column) * 16; }},
      // A Kodak DCS's bytes go through the tone curve (here the identity).
      {"Kodak DCS420",
       [] {
         const TTiffBuilder Tiff = CameraRawTiff(true, "KODAK", "KODAK DCS420", 6, 4, 1, 32803, TiffDataAt);
         TRawBytes Data(24);
         for (std::size_t Index = 0; Index < Data.size(); ++Index)
           Data[Index] = static_cast<std::uint8_t>(Index * 7 + 3);
         return PackedTiffWithData(Tiff, Data);
       },
       TCameraRawLoader::kodak_easy, 4, 6,
       [](std::int32_t Row, std::int32_t Column) {
         return static_cast<std::uint32_t>((Row * 6 + Column) * 7 + 3) * 4;
       }},
  };
  for (const auto& Case : Cases) {
    TRawDecodeRun Run(Case.File());
    ASSERT_EQ(Run.Identify(), 0) << Case.Name;
    ASSERT_EQ(Run.Context.Loader, Case.Loader) << Case.Name;
    ASSERT_EQ(Run.Context.Height, Case.Height) << Case.Name;
    ASSERT_EQ(Run.Context.Width, Case.Width) << Case.Name;
    for (std::size_t Index = 0; Index < CameraRawCurveSize; ++Index) {
      Run.Context.KodakCurve[Index] = static_cast<std::uint16_t>(Index);
    }
    Run.Decode();
    for (std::int32_t Row = 0; Row < Case.Height; ++Row) {
      for (std::int32_t Column = 0; Column < Case.Width; ++Column) {
        ASSERT_EQ(Run.Sample(Row, Column), Case.Expected(Row, Column)) << Case.Name << " at " << Row << ", " << Column;
      }
    }
  }
}

// Every packed decoder, with the routine's geometry fixed where the routine
// has one.
const struct {
  const char* Name;
  TRawDecoder Decoder;
} AllDecoders[] = {
    {"canon_ps600", canon_ps600_load_raw},
    {"canon_packed10", canon_packed10_load_raw},
    {"nikon_packed12", nikon_packed12_load_raw},
    {"nikon_interlaced12", nikon_interlaced12_load_raw},
    {"nikon_packed10", nikon_packed10_load_raw},
    {"fuji_s2pro", fuji_s2pro_load_raw},
    {"fuji_s5000", fuji_s5000_load_raw},
    {"fuji_s7000", fuji_s7000_load_raw},
    {"fuji_dual", fuji_dual_load_raw},
    {"rollei_packed10", rollei_packed10_load_raw},
    {"phase_one_masked", phase_one_masked_load_raw},
    {"imacon_reversed", imacon_reversed_load_raw},
    {"bits12", bits12_load_raw},
    {"unpacked", unpacked_load_raw},
    {"olympus_interlaced", olympus_interlaced_load_raw},
    {"eight_bit", eight_bit_load_raw},
    {"casio_packed10", casio_packed10_load_raw},
    {"nucore", nucore_load_raw},
    {"kodak_dc120_plain", kodak_dc120_plain_load_raw},
    {"kodak_easy", kodak_easy_load_raw},
    {"sony_f828", sony_f828_load_raw},
};

TEST(CameraRawPackedDecoders, HostileGeometryAndDataStayInsideThePicture) {
  // Geometry as a hostile header can make it (identification keeps sizes
  // and margins as the file gives them): rows far wider than the data,
  // pictures wider or taller than the rows, margins past either end. Under
  // the sanitizers a read or write outside a buffer fails the test; each
  // decoder stops where the data ends.
  struct TGeometry {
    std::int32_t Height;
    std::int32_t Width;
    std::int32_t RawWidth;
    std::int32_t RawHeight;
    std::int32_t TopMargin;
    std::int32_t LeftMargin;
  };
  const TGeometry Geometries[] = {
      {1, 1, 1, 1, 0, 0},
      {3, 5, INT32_MAX, INT32_MAX, 0, 0},
      {7, 4100, 3, 2, 0, 0},
      {5, 9, 9, 5, INT32_MAX, INT32_MAX},
      {5, 9, 9, 5, -100, INT32_MIN},
      {40, 40, 4096, 40000000, 3, 1},
      {2, 2, -8, -8, 0, 0},
  };
  TRawBytes File(1 << 16);
  TRawNoise(11).Fill(File);
  for (const auto& [Name, Decoder] : AllDecoders) {
    for (const TGeometry& Geometry : Geometries) {
      for (const char* Model : {"E950", "BMQ", "D100"}) {
        TRawDecodeRun Run(File);
        SetGeometry(Run.Context, Geometry.Height, Geometry.Width, Geometry.RawWidth);
        Run.Context.RawHeight = Geometry.RawHeight;
        Run.Context.TopMargin = Geometry.TopMargin;
        Run.Context.LeftMargin = Geometry.LeftMargin;
        Run.Context.Model = Model;
        Run.Context.TiffCompression = 34713;
        Run.Context.DataOffset = 100;
        Run.Decode(Decoder);
      }
    }
  }
}

TEST(CameraRawPackedDecoders, DataThatEndsInTheFirstRowLeavesThePictureEmpty) {
  for (const auto& [Name, Decoder] : AllDecoders) {
    // The Rollei's data has no rows: it stores each 10-byte group it reads.
    if (Decoder == rollei_packed10_load_raw) continue;
    TRawDecodeRun Run(TRawBytes(40, 0x77));
    SetGeometry(Run.Context, 64, 64, 64);
    Run.Context.RawHeight = 64;
    for (std::size_t Index = 0; Index < CameraRawCurveSize; ++Index) {
      Run.Context.KodakCurve[Index] = static_cast<std::uint16_t>(Index);
    }
    Run.Decode(Decoder);
    for (const TCameraRawPixel& Pixel : Run.Context.Image) ASSERT_EQ(Pixel, TCameraRawPixel{}) << Name;
  }
}

}  // namespace

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "exceptions.h"
#include "ieraw_compressed.h"
#include "ieraw_decoding.h"
#include "ieraw_huffman.h"
#include "rawencoders.h"

namespace {

using namespace rawencoders;

// Count-form specifications: the luminance DC table of JPEG's examples, and
// two tables of difference lengths 0..12, the first one's last symbol with
// a 15-bit code.
constexpr std::array<std::uint8_t, 28> JpegLuminanceDc = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0,  0,
                                                          0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
constexpr std::array<std::uint8_t, 29> LengthTable = {0, 1, 4, 2, 1, 1, 1, 1, 1, 0, 0,  0, 0,  0, 1,
                                                      0, 6, 5, 7, 4, 8, 3, 9, 2, 1, 10, 0, 11, 12};
constexpr std::array<std::uint8_t, 29> OtherLengthTable = {0, 2, 2, 3, 1, 1, 1, 1, 1, 1, 0, 0,  0,  0, 0,
                                                           0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

std::string ExceptionText(const std::function<void()>& Call) {
  try {
    Call();
  } catch (const Exception& Raised) {
    return Raised.Message();
  }
  return "";
}

// A bit reader context over Bytes.
struct TBitSource {
  explicit TBitSource(TBytes Data) : File(std::move(Data)) {
    File.Context.SeekTo(0);
    take_bits(File.Context, -1);
  }
  TRawFile File;
};

TEST(CameraRawHuffman, BuildsTheCanonicalTreesOfJpegTablesInOnePool) {
  TMsbBitWriter Bits;
  const std::vector<THuffmanCode> Dc = CanonicalCodes(JpegLuminanceDc);
  const std::vector<THuffmanCode> Lengths = CanonicalCodes(LengthTable);
  for (std::uint32_t Symbol = 0; Symbol <= 11; ++Symbol) {
    Bits.Put(Dc[Symbol].Bits, Dc[Symbol].Length);
    Bits.Put(Lengths[Symbol].Bits, Lengths[Symbol].Length);
  }
  TBitSource Source(Bits.Bytes());
  TCameraRawContext& Context = Source.File.Context;
  reset_huffman_pool(Context);
  EXPECT_EQ(build_huffman_tree(Context, JpegLuminanceDc), 28u);
  const std::int32_t SecondRoot = Context.NextFreeNode;
  EXPECT_EQ(build_huffman_tree(Context, LengthTable), 29u);
  const auto NextBit = [&Context] { return take_bits(Context, 1); };
  for (std::int32_t Symbol = 0; Symbol <= 11; ++Symbol) {
    EXPECT_EQ(WalkHuffmanTree(Context, 0, NextBit), Symbol);
    EXPECT_EQ(WalkHuffmanTree(Context, SecondRoot, NextBit), Symbol);
  }
}

TEST(CameraRawHuffman, SpecificationsThatOverflowThePoolOrEndEarly) {
  TBitSource Source(TBytes(8, 0xFF));
  TCameraRawContext& Context = Source.File.Context;
  // 1530 codes of 11 to 16 bits need more nodes than the pool holds.
  std::array<std::uint8_t, 16> Deep{};
  for (std::size_t Length = 10; Length < 16; ++Length) Deep[Length] = 255;
  reset_huffman_pool(Context);
  EXPECT_EQ(ExceptionText([&] { build_huffman_tree(Context, Deep); }), ": decoder table overflow");
  // Nikon's tree counts a 14th code, ten 1 bits, without listing its
  // symbol: nothing past the table is read, and the code decodes as 0.
  reset_huffman_pool(Context);
  EXPECT_EQ(build_huffman_tree(Context, NikonTree), NikonTree.size());
  EXPECT_EQ(WalkHuffmanTree(Context, 0, [&Context] { return take_bits(Context, 1); }), 0);
  // Counts cut short read as no codes.
  reset_huffman_pool(Context);
  EXPECT_EQ(build_huffman_tree(Context, std::span(JpegLuminanceDc).first(3)), 3u);
}

// A lossless-JPEG style file whose stream starts at byte 0.
struct TLosslessCase {
  const char* Name;
  std::int32_t RawHeight;
  std::int32_t RawWidth;
  std::int32_t TopMargin;
  std::int32_t LeftMargin;
  std::int32_t Height;
  std::int32_t Width;
};

// Where value Index of a stream of Rows rows lands, as the layout of raw
// width 5108 (three slices) or any other (rows of the raw width) puts it.
std::pair<std::int32_t, std::int32_t> StreamPosition(std::int64_t Index, std::int32_t Rows, std::int32_t RawWidth) {
  if (RawWidth != 5108)
    return {static_cast<std::int32_t>(Index / RawWidth), static_cast<std::int32_t>(Index % RawWidth)};
  const std::int64_t Slice = Index / (1680 * std::int64_t{Rows});
  if (Slice < 2) {
    return {static_cast<std::int32_t>(Index / 1680 % Rows), static_cast<std::int32_t>(Index % 1680 + Slice * 1680)};
  }
  const std::int64_t Rest = Index - 3360 * std::int64_t{Rows};
  return {static_cast<std::int32_t>(Rest / 1748), static_cast<std::int32_t>(Rest % 1748 + 3360)};
}

TEST(CameraRawLossless, GivesBackTheSensorValuesAndMeasuresTheMaskedColumns) {
  const TLosslessCase Cases[] = {
      {"margins and masked columns", 10, 40, 2, 4, 6, 30},
      {"no masked columns", 6, 32, 0, 0, 6, 32},
      {"three slices of raw width 5108", 3, 5108, 0, 0, 3, 5100},
  };
  for (const TLosslessCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const std::int32_t Rows = Case.RawHeight;
    const std::int32_t Columns = Case.RawWidth;
    const std::vector<std::uint16_t> Sensor = RandomValues(static_cast<std::size_t>(Rows) * Columns, 7);
    std::vector<std::uint16_t> Stream(Sensor.size());
    for (std::size_t Index = 0; Index < Stream.size(); ++Index) {
      const auto [Row, Column] = StreamPosition(static_cast<std::int64_t>(Index), Rows, Case.RawWidth);
      Stream[Index] = Sensor[static_cast<std::size_t>(Row) * Case.RawWidth + Column];
    }
    TRawFile File(EncodeLosslessHuffman(Stream, Rows, Columns, LengthTable, OtherLengthTable));
    File.Context.Make = "Canon";
    File.Context.BlackLevel = -1;
    File.Context.RawHeight = Case.RawHeight;
    File.Context.RawWidth = Case.RawWidth;
    File.Context.TopMargin = Case.TopMargin;
    File.Context.LeftMargin = Case.LeftMargin;
    File.Start(Case.Height, Case.Width);
    lossless_huffman_load_raw(File.Context);
    std::int64_t MaskedSum = 0;
    for (std::int32_t Row = 0; Row < Case.Height; ++Row) {
      for (std::int32_t Column = 0; Column < Case.RawWidth - Case.LeftMargin; ++Column) {
        const std::uint16_t Value =
            Sensor[static_cast<std::size_t>(Row + Case.TopMargin) * Case.RawWidth + Column + Case.LeftMargin];
        if (Column >= Case.Width) {
          MaskedSum += Value;
        } else {
          ASSERT_EQ(File.Sample(Row, Column), Value * 4) << Row << "," << Column;
        }
      }
    }
    const std::int64_t Masked = std::int64_t{Case.RawWidth - Case.Width} * Case.Height;
    EXPECT_EQ(File.Context.BlackLevel, Masked > 0 ? 4 * MaskedSum / Masked : -1);
  }
}

// A Kodak file in big-endian order: an IFD at 12 whose tag 2317 names a
// curve of CurveValues, then the data at DataOffset.
TBytes KodakFile(const std::vector<std::uint16_t>& CurveValues, const TBytes& Data, std::uint32_t& DataOffset) {
  TBytes File(12, 0);
  PutBE16(File, 1);
  PutBE16(File, 2317);
  PutBE16(File, 3);
  const std::uint32_t CurveAt = 12 + 2 + 12 + 4;
  PutBE16(File, static_cast<std::uint32_t>(CurveValues.size()) >> 16);
  PutBE16(File, static_cast<std::uint32_t>(CurveValues.size()));
  PutBE16(File, CurveAt >> 16);
  PutBE16(File, CurveAt);
  PutBE16(File, 0);
  PutBE16(File, 0);
  for (std::uint16_t Value : CurveValues) PutBE16(File, Value);
  DataOffset = static_cast<std::uint32_t>(File.size());
  Append(File, Data);
  return File;
}

// A Kodak file's context: its curve found through the IFD at 12.
void StartKodak(TRawFile& File, std::uint32_t DataOffset, std::int32_t Height, std::int32_t Width) {
  File.Context.Make = "KODAK";
  File.Context.Order = RawOrderMM;
  File.Context.CurveOffset = 1;
  File.Context.DataOffset = DataOffset;
  File.Start(Height, Width);
}

// A tone curve that rises by 3 from 20.
std::vector<std::uint16_t> RisingCurve(std::size_t Count) {
  std::vector<std::uint16_t> Curve(Count);
  for (std::size_t Index = 0; Index < Count; ++Index) Curve[Index] = static_cast<std::uint16_t>(20 + 3 * Index);
  return Curve;
}

TEST(CameraRawLossless, KodakFilesMapThroughTheirCurveAndTakeTheBlackFromItsSmallestValue) {
  constexpr std::int32_t Rows = 6;
  constexpr std::int32_t Columns = 20;
  std::vector<std::uint16_t> Sensor = RandomValues(Rows * Columns, 11, 999);
  for (std::uint16_t& Value : Sensor) Value = std::max<std::uint16_t>(Value, 3);
  // The smallest value lies in the left margin, a smaller one in the masked columns.
  Sensor[3 * Columns] = 2;
  Sensor[3 * Columns + 19] = 0;
  std::uint32_t DataOffset = 0;
  TRawFile File(
      KodakFile(RisingCurve(1000), EncodeLosslessHuffman(Sensor, Rows, Columns, LengthTable, LengthTable), DataOffset));
  File.Context.LeftMargin = 1;
  File.Context.RawWidth = Columns;
  StartKodak(File, DataOffset, Rows, Columns - 2);
  lossless_huffman_load_raw(File.Context);
  for (std::int32_t Row = 0; Row < Rows; ++Row) {
    for (std::int32_t Column = 0; Column < Columns - 2; ++Column) {
      ASSERT_EQ(File.Sample(Row, Column), 4 * (20 + 3 * Sensor[static_cast<std::size_t>(Row * Columns + Column + 1)]));
    }
  }
  EXPECT_EQ(File.Context.BlackLevel, 4 * (20 + 3 * 2));
  EXPECT_EQ(File.Context.WhiteLevel, 4 * (20 + 3 * 999));
}

TEST(CameraRawLossless, AKodakCurveLongerThanTheTableIsCut) {
  std::vector<std::uint16_t> Curve = RisingCurve(5000);
  std::uint32_t DataOffset = 0;
  TRawFile File(KodakFile(Curve, {}, DataOffset));
  StartKodak(File, DataOffset, 2, 2);
  lossless_huffman_load_raw(File.Context);
  EXPECT_EQ(File.Context.KodakCurve[4095], Curve[4095]);
  EXPECT_EQ(File.Context.WhiteLevel, 4 * Curve[4095]);
}

// Puts a marker segment of Payload.
void PutSegment(TBytes& Bytes, std::uint32_t Marker, const TBytes& Payload) {
  PutBE16(Bytes, Marker);
  PutBE16(Bytes, static_cast<std::uint32_t>(Payload.size() + 2));
  Append(Bytes, Payload);
}

// A lossless stream of the given tables and frame segments whose data is
// eight times the code of LengthTable's last symbol (15 bits).
TBytes LosslessStream(const TBytes& Tables, const TBytes& Frame) {
  TBytes Bytes = {0xFF, 0xD8};
  PutSegment(Bytes, 0xFFC4, Tables);
  PutSegment(Bytes, 0xFFC3, Frame);
  PutSegment(Bytes, 0xFFDA, {});
  TMsbBitWriter Bits(true);
  const THuffmanCode Longest = CanonicalCodes(LengthTable)[12];
  for (int Value = 0; Value < 8; ++Value) Bits.Put(Longest.Bits, Longest.Length);
  Append(Bytes, Bits.Bytes());
  return Bytes;
}

TEST(CameraRawLossless, MalformedStreamsStoreNothingAndBadLengthsFail) {
  TBytes Tables = {0};
  Tables.insert(Tables.end(), LengthTable.begin(), LengthTable.end());
  // The last symbol, of the 15-bit code, stands for a length of 40.
  TBytes LongLength = Tables;
  LongLength.back() = 40;
  TBytes BadTableNumber = Tables;
  BadTableNumber[0] = 2;
  // Two rows of 4 values; 65535 rows of 5108 values.
  const TBytes Frame = {12, 0, 2, 0, 2, 2, 1, 0x11, 0, 2, 0x11, 0};
  const TBytes TallFrame = {12, 0xFF, 0xFF, 0x09, 0xFA, 2, 1, 0x11, 0, 2, 0x11, 0};
  TBytes NoStart = LosslessStream(Tables, Frame);
  NoStart[1] = 0xD9;
  TBytes BadMarker = LosslessStream(Tables, Frame);
  BadMarker[2] = 0x00;
  TBytes LongSegment = LosslessStream(Tables, Frame);
  LongSegment[4] = 0x01;
  const struct {
    const char* Name;
    TBytes File;
    std::int32_t RawWidth;
    const char* Raised;
  } Cases[] = {
      {"no start of image", NoStart, 4, ""},
      {"a marker below 0xFF01", BadMarker, 4, ""},
      {"a segment of 256 bytes or more", LongSegment, 4, ""},
      {"slices taller than the sensor", LosslessStream(Tables, TallFrame), 5108, ""},
      {"a table number other than 0 and 1", LosslessStream(BadTableNumber, Frame), 4, ": bad decoder table number"},
      {"a difference length above 16", LosslessStream(LongLength, Frame), 4, ": bad difference length"},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    TRawFile File(Case.File);
    File.Context.Make = "Canon";
    File.Context.RawWidth = Case.RawWidth;
    File.Start(2, 4);
    EXPECT_EQ(ExceptionText([&] { lossless_huffman_load_raw(File.Context); }), Case.Raised);
    for (const TCameraRawPixel& Pixel : File.Context.Image) EXPECT_EQ(Pixel, TCameraRawPixel{});
  }
}

TEST(CameraRawLossless, ATableCountingMoreSymbolsThanItsSegmentHoldsReadsNoFurther) {
  // 255 codes of 8 bits, no symbols: every code decodes as length 0.
  TBytes Tables(17, 0);
  Tables[8] = 255;
  TRawFile File(LosslessStream(Tables, {12, 0, 2, 0, 2, 2, 1, 0x11, 0, 2, 0x11, 0}));
  File.Context.Make = "Canon";
  File.Start(2, 4);
  lossless_huffman_load_raw(File.Context);
  for (std::int32_t Row = 0; Row < 2; ++Row) {
    for (std::int32_t Column = 0; Column < 4; ++Column) EXPECT_EQ(File.Sample(Row, Column), 4 * 2048);
  }
}

// Nikon's curve block: four start values, the curve's size and its values.
TBytes NikonCurveBlock(const std::array<std::int32_t, 4>& Vertical, const std::vector<std::uint16_t>& Curve) {
  TBytes Block;
  for (std::int32_t Value : Vertical) PutBE16(Block, static_cast<std::uint32_t>(Value));
  PutBE16(Block, static_cast<std::uint32_t>(Curve.size()));
  for (std::uint16_t Value : Curve) PutBE16(Block, Value);
  return Block;
}

TEST(CameraRawNikon, GivesBackTheSensorValuesThroughTheCurveClampedToItsEnds) {
  constexpr std::int32_t Rows = 5;
  constexpr std::int32_t RawWidth = 24;
  constexpr std::array<std::int32_t, 4> Vertical = {100, 2000, 3000, 4000};
  std::vector<std::uint16_t> Sensor = RandomValues(Rows * RawWidth, 3);
  // Zero differences at the start of odd rows are written with the code
  // that has no symbol.
  for (std::int32_t Row = 1; Row < Rows; Row += 2) Sensor[static_cast<std::size_t>(Row * RawWidth)] = Vertical[2];
  // The curve covers 0..2999: larger values map to its last entry.
  const std::vector<std::uint16_t> Curve = RisingCurve(3000);
  TBytes Data = NikonCurveBlock(Vertical, Curve);
  const auto DataOffset = static_cast<std::uint32_t>(Data.size());
  Append(Data, EncodeNikonCompressed(Sensor, Rows, RawWidth, Vertical, [](std::int32_t Row, std::int32_t Column) {
           return Row % 2 == 1 && Column == 0;
         }));
  TRawFile File(Data);
  File.Context.Order = RawOrderMM;
  File.Context.DataOffset = DataOffset;
  File.Context.RawWidth = RawWidth;
  File.Context.LeftMargin = 3;
  File.Start(Rows, 19);
  nikon_compressed_load_raw(File.Context);
  for (std::int32_t Row = 0; Row < Rows; ++Row) {
    for (std::int32_t Column = 0; Column < 19; ++Column) {
      const std::uint16_t Value = Sensor[static_cast<std::size_t>(Row * RawWidth + Column + 3)];
      ASSERT_EQ(File.Sample(Row, Column), 4 * Curve[std::min<std::size_t>(Value, 2999)]) << Row << "," << Column;
    }
  }
}

TEST(CameraRawNikon, AnEmptyCurveFails) {
  TRawFile File(NikonCurveBlock({0, 0, 0, 0}, {}));
  File.Context.Order = RawOrderMM;
  File.Start(2, 4);
  EXPECT_EQ(ExceptionText([&] { nikon_compressed_load_raw(File.Context); }),
            ": Out of memory in nikon_compressed_load_raw()");
}

}  // namespace

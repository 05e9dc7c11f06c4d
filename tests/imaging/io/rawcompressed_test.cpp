/*
 * Encodes known sensor values with the helpers of rawencoders, decodes them with the camera raw
 * loaders and compares the visible samples. A test builds the file's bytes, wraps them in a
 * TRawFile, sets the margins, raw size, byte order or curve place that identification would
 * supply, calls Start with the visible size and then runs the loader on the same context. Values
 * of 12 bits come out times 4, after a tone curve where the format has one. Other tests work on
 * the Huffman trees alone, or hand in broken streams and expect an exact exception text or at
 * least a quick end.
 */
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
#include "ieraw_kodakcurve.h"
#include "jpegbridge.h"
#include "jpegfiltfixtures.h"
#include "rawencoders.h"

namespace {

using namespace rawencoders;

// Count-form code tables: the luminance DC table of JPEG's examples, and
// two tables of difference lengths 0..12, the first one's last symbol with
// a 15-bit code.
constexpr std::array<std::uint8_t, 28> JpegLuminanceDc = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0,  0,
                                                          0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
// A table is 16 counts, one for each code length from 1 bit up, followed by the symbols in code
// order: here 1 + 4 + 2 and six single codes make 13 symbols, 29 bytes in all. The symbols are
// shuffled so that a decoder that returns a code's position instead of its symbol is noticed.
constexpr std::array<std::uint8_t, 29> LengthTable = {0, 1, 4, 2, 1, 1, 1, 1, 1, 0, 0,  0, 0,  0, 1,
                                                      0, 6, 5, 7, 4, 8, 3, 9, 2, 1, 10, 0, 11, 12};
constexpr std::array<std::uint8_t, 29> OtherLengthTable = {0, 2, 2, 3, 1, 1, 1, 1, 1, 1, 0, 0,  0,  0, 0,
                                                           0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};

// Gives the message of the library's exception that Call raises, or an empty text when it raises
// none, so comparing the text also checks that something was raised. Exceptions of other types
// pass through and fail the test.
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
    // The seek comes before take_bits with -1, which starts the bit reader afresh; the first bits
    // a test takes then come from byte 0.
    File.Context.SeekTo(0);
    take_bits(File.Context, -1);
  }
  TRawFile File;
};

TEST(CameraRawHuffman, BuildsTheCanonicalTreesOfJpegTablesInOnePool) {
  TMsbBitWriter Bits;
  const std::vector<THuffmanCode> Dc = CanonicalCodes(JpegLuminanceDc);
  const std::vector<THuffmanCode> Lengths = CanonicalCodes(LengthTable);
  // Codes of the two tables alternate in one bit stream. If either tree took a bit too many or too
  // few for a symbol, the codes after it would be read out of step and the later comparisons would
  // fail as well.
  for (std::uint32_t Symbol = 0; Symbol <= 11; ++Symbol) {
    Bits.Put(Dc[Symbol].Bits, Dc[Symbol].Length);
    Bits.Put(Lengths[Symbol].Bits, Lengths[Symbol].Length);
  }
  TBitSource Source(Bits.Bytes());
  TCameraRawContext& Context = Source.File.Context;
  reset_huffman_pool(Context);
  EXPECT_EQ(build_huffman_tree(Context, JpegLuminanceDc), 28u);
  // Both trees share the pool, so the second root is the node that is free after the first build;
  // it has to be noted before the next build moves it on.
  const std::int32_t SecondRoot = Context.NextFreeNode;
  EXPECT_EQ(build_huffman_tree(Context, LengthTable), 29u);
  const auto NextBit = [&Context] { return take_bits(Context, 1); };
  for (std::int32_t Symbol = 0; Symbol <= 11; ++Symbol) {
    EXPECT_EQ(WalkHuffmanTree(Context, 0, NextBit), Symbol);
    EXPECT_EQ(WalkHuffmanTree(Context, SecondRoot, NextBit), Symbol);
  }
}

TEST(CameraRawHuffman, TablesThatOverflowThePoolOrEndEarly) {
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
  // The pool was started over after the failed build, so this tree's root is node 0 again. The
  // source holds nothing but 1 bits, which is the code in question.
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
  // The margins are the rows and columns of the sensor before the visible picture of Height x
  // Width. In the first case, columns 4 to 33 of 40 are visible and the six after them are masked.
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
  // The test is for less than 2 because the last slice is wider than 1680 and the quotient can
  // reach 3 near its end. With 3 rows, value 5040 opens slice 1 at row 0, column 1680, and value
  // 10080 opens the last slice at row 0, column 3360. That slice is counted from its own start, in
  // rows of 1748.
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
    // Two tables that give the same difference lengths different codes, so a decoder that takes
    // the wrong one of the pair loses its place in the stream.
    TRawFile File(EncodeLosslessHuffman(Stream, Rows, Columns, LengthTable, OtherLengthTable));
    File.Context.Make = "Canon";
    // A mark that must survive when there are no masked columns to measure the black level from.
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
  // The directory at 12 has one entry: tag 2317, type 3 (16-bit numbers), a 32-bit count and a
  // 32-bit offset, each written as two halves. 12 bytes before it, 2 of entry count, 12 of entry
  // and 4 of next-IFD link put the curve at 30. A curve of 1000 values moves the data to 2030.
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
  // The curve itself sits at byte 30, so this 1 is not its position; the place comes from tag
  // 2317.
  File.Context.CurveOffset = 1;
  File.Context.DataOffset = DataOffset;
  File.Start(Height, Width);
}

// A tone curve that rises by 3 from 20.
std::vector<std::uint16_t> RisingCurve(std::size_t Count) {
  std::vector<std::uint16_t> Curve(Count);
  // No two entries are alike and none is 0, so a sample tells which index it came through and
  // whether it was written. Entry 4095 is 12305, and times 4 it still fits 16 bits.
  for (std::size_t Index = 0; Index < Count; ++Index) Curve[Index] = static_cast<std::uint16_t>(20 + 3 * Index);
  return Curve;
}

TEST(CameraRawLossless, KodakFilesMapThroughTheirCurveAndTakeTheBlackFromItsSmallestValue) {
  constexpr std::int32_t Rows = 6;
  constexpr std::int32_t Columns = 20;
  // The upper limit of 999 keeps all values inside the curve's 1000 entries. Raising the small
  // ones to 3 leaves the values planted below as the smallest.
  std::vector<std::uint16_t> Sensor = RandomValues(Rows * Columns, 11, 999);
  for (std::uint16_t& Value : Sensor) Value = std::max<std::uint16_t>(Value, 3);
  // The smallest value lies in the left margin, a smaller one in the masked columns.
  Sensor[3 * Columns] = 2;
  // The picture is columns 1 to 18, so column 19 is masked and its 0 must be ignored. The left
  // margin's 2 does count: the black level is 4 x (20 + 3 x 2) = 104, where the 0 would give 80.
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
  // The white level is the curve's last entry times 4, 12068, whether or not a sample reaches it.
  EXPECT_EQ(File.Context.WhiteLevel, 4 * (20 + 3 * 999));
}

TEST(CameraRawKodakCurve, ACurveLongerThanTheTableIsCut) {
  std::vector<std::uint16_t> Curve = RisingCurve(5000);
  std::uint32_t DataOffset = 0;
  TRawFile File(KodakFile(Curve, {}, DataOffset));
  StartKodak(File, DataOffset, 2, 2);
  BuildKodakToneCurve(File.Context);
  // The file's curve has 5000 entries but the table ends at index 4095, so the white level comes
  // from that entry, 12305 x 4 = 49220, and not from the file's last one.
  EXPECT_EQ(File.Context.KodakCurve[4095], Curve[4095]);
  EXPECT_EQ(File.Context.WhiteLevel, 4 * Curve[4095]);
}

// Puts a marker segment of Payload.
void PutSegment(TBytes& Bytes, std::uint32_t Marker, const TBytes& Payload) {
  PutBE16(Bytes, Marker);
  // A segment's length counts its own two bytes, so an empty payload gives 2.
  PutBE16(Bytes, static_cast<std::uint32_t>(Payload.size() + 2));
  Append(Bytes, Payload);
}

// A lossless stream of the given tables and frame segments whose data is
// eight times the code of LengthTable's last symbol (15 bits).
TBytes LosslessStream(const TBytes& Tables, const TBytes& Frame) {
  // The order is start of image, tables, frame, scan, data. The tests below damage single bytes by
  // position: 1 is the low byte of the start marker, 2 the high byte of the tables' marker and 4
  // the high byte of their length.
  TBytes Bytes = {0xFF, 0xD8};
  PutSegment(Bytes, 0xFFC4, Tables);
  PutSegment(Bytes, 0xFFC3, Frame);
  PutSegment(Bytes, 0xFFDA, {});
  TMsbBitWriter Bits(true);
  // The codes are indexed by symbol, so this is the one of symbol 12. A test that puts another
  // number in the table's last place changes what these same bits mean.
  const THuffmanCode Longest = CanonicalCodes(LengthTable)[12];
  for (int Value = 0; Value < 8; ++Value) Bits.Put(Longest.Bits, Longest.Length);
  Append(Bytes, Bits.Bytes());
  return Bytes;
}

TEST(CameraRawLossless, DataThatIsNoStreamOrMissesThePictureFailsAndStoresNothing) {
  TBytes Tables = {0};
  Tables.insert(Tables.end(), LengthTable.begin(), LengthTable.end());
  // The last symbol, of the 15-bit code, stands for a length of 40.
  TBytes LongLength = Tables;
  LongLength.back() = 40;
  TBytes BadTableNumber = Tables;
  BadTableNumber[0] = 2;
  // Two rows of 4 values; one row; no rows; 65535 rows of 5108 values.
  const TBytes Frame = {12, 0, 2, 0, 2, 2, 1, 0x11, 0, 2, 0x11, 0};
  const TBytes ShortFrame = {12, 0, 1, 0, 2, 2, 1, 0x11, 0, 2, 0x11, 0};
  const TBytes EmptyFrame = {12, 0, 0, 0, 2, 2, 1, 0x11, 0, 2, 0x11, 0};
  // 0x09FA is 2554 columns, and with two components a row has 5108 values, the raw width that is
  // read as three slices.
  const TBytes TallFrame = {12, 0xFF, 0xFF, 0x09, 0xFA, 2, 1, 0x11, 0, 2, 0x11, 0};
  TBytes NoStart = LosslessStream(Tables, Frame);
  NoStart[1] = 0xD9;
  TBytes BadMarker = LosslessStream(Tables, Frame);
  BadMarker[2] = 0x00;
  TBytes LongSegment = LosslessStream(Tables, Frame);
  // The tables' segment is 30 + 2 = 32 bytes long, 0x0020; with this byte at 1 it claims 0x0120 =
  // 288.
  LongSegment[4] = 0x01;
  const char* NotAStream = ": no lossless JPEG data";
  const char* Malformed = ": bad lossless JPEG marker";
  const char* Incomplete = ": lossless JPEG scan without frame or tables";
  const char* Misfit = ": lossless JPEG frame does not fit the picture";
  const struct {
    const char* Name;
    TBytes File;
    std::int32_t RawWidth;
    const char* Raised;
  } Cases[] = {
      {"no start of image", NoStart, 4, NotAStream},
      {"no data at all", {}, 4, NotAStream},
      {"a marker below 0xFF01", BadMarker, 4, Malformed},
      {"a segment of 256 bytes or more", LongSegment, 4, Malformed},
      {"a frame of no rows", LosslessStream(Tables, EmptyFrame), 4, Incomplete},
      {"no tables", LosslessStream({}, Frame), 4, Incomplete},
      {"a frame that ends above the picture's last row", LosslessStream(Tables, ShortFrame), 4, Misfit},
      {"slices taller than the sensor", LosslessStream(Tables, TallFrame), 5108, Misfit},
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
    // The picture must still be as Start left it: bad headers are found before the first row, and
    // a bad difference length stops the first row before it is stored.
    for (const TCameraRawPixel& Pixel : File.Context.Image) EXPECT_EQ(Pixel, TCameraRawPixel{});
  }
}

TEST(CameraRawLossless, ATableCountingMoreSymbolsThanItsSegmentHoldsReadsNoFurther) {
  // 255 codes of 8 bits, no symbols: every code decodes as length 0.
  TBytes Tables(17, 0);
  // Byte 0 is the table's number and byte 8 counts the codes of 8 bits; the segment ends where the
  // 255 symbols should start. With all differences 0, the values stay at the predictor they start
  // with, 2048, the middle of the 12-bit range, which comes out as 4 x 2048 = 8192.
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
  // Unlike the block in a maker note, this one has no version bytes. It takes 10 bytes and 2 for
  // each curve value, so with 3000 values the compressed data starts at 6010.
  for (std::int32_t Value : Vertical) PutBE16(Block, static_cast<std::uint32_t>(Value));
  PutBE16(Block, static_cast<std::uint32_t>(Curve.size()));
  for (std::uint16_t Value : Curve) PutBE16(Block, Value);
  return Block;
}

TEST(CameraRawNikon, GivesBackTheSensorValuesThroughTheCurveClampedToItsEnds) {
  constexpr std::int32_t Rows = 5;
  constexpr std::int32_t RawWidth = 24;
  // The third value, 3000, predicts column 0 of odd rows. Storing the same value there makes each
  // of those differences 0.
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
  // 19 of the 24 columns are visible, with 3 before and 2 after them. The hidden ones still have
  // codes in the stream and must be decoded to keep the place and the predictors.
  File.Context.LeftMargin = 3;
  File.Start(Rows, 19);
  nikon_compressed_load_raw(File.Context);
  for (std::int32_t Row = 0; Row < Rows; ++Row) {
    for (std::int32_t Column = 0; Column < 19; ++Column) {
      const std::uint16_t Value = Sensor[static_cast<std::size_t>(Row * RawWidth + Column + 3)];
      // A value of 3500 takes entry 2999, 20 + 3 x 2999 = 9017, and gives 36068.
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

TEST(CameraRawKodakDcr, GivesBackCompressedAndUncompressedBlocksThroughTheCurve) {
  // 268 columns: a block of 256, then one of 12, whose count mod 8 is 4.
  constexpr std::int32_t Rows = 4;
  constexpr std::int32_t Columns = 268;
  std::vector<std::uint16_t> Sensor = RandomValues(Rows * Columns, 5);
  // Uncompressed blocks are marked by a first value of 3328 or more.
  const auto Uncompressed = [](std::int32_t Row, std::int32_t Block) { return Row == 1 || (Row == 2 && Block == 1); };
  // Row 1 gets two uncompressed blocks, with 3500 at column 0 and 4000 at column 256. Row 2 gets
  // the second one alone, so a change of block kind within a row is covered too.
  for (std::int32_t Row = 1; Row <= 2; ++Row) Sensor[static_cast<std::size_t>(Row * Columns + 256)] = 4000;
  Sensor[static_cast<std::size_t>(Columns)] = 3500;
  // Predicted values above 4095 take the curve's last entry.
  Sensor[static_cast<std::size_t>(3 * Columns + 3)] = 4095;
  // Prediction runs between columns of the same parity. The 4095 two columns before and after keep
  // both differences within 12 bits, +4095 and -4095, while the value itself reaches 8190 and must
  // take Curve[4095].
  Sensor[static_cast<std::size_t>(3 * Columns + 5)] = 8190;
  Sensor[static_cast<std::size_t>(3 * Columns + 7)] = 4095;
  const std::vector<std::uint16_t> Curve = RisingCurve(4096);
  std::uint32_t DataOffset = 0;
  TRawFile File(KodakFile(Curve, EncodeKodakDcr(Sensor, Rows, Columns, Uncompressed), DataOffset));
  StartKodak(File, DataOffset, Rows, Columns);
  kodak_dcr_load_raw(File.Context);
  for (std::int32_t Row = 0; Row < Rows; ++Row) {
    for (std::int32_t Column = 0; Column < Columns; ++Column) {
      const std::uint16_t Value = Sensor[static_cast<std::size_t>(Row * Columns + Column)];
      ASSERT_EQ(File.Sample(Row, Column), static_cast<std::uint16_t>(4 * Curve[std::min<std::size_t>(Value, 4095)]))
          << Row << "," << Column;
    }
  }
}

TEST(CameraRawKodakDcr, LumaAndChromaBlocksGiveEveryChannelWhoseCurveIndexIsAboveZero) {
  // 136 columns: a segment of 128 and one of 8 (24 differences, 4 to a block
  // of the last count, 8 = 0 mod 8 would not start with a word: 24 mod 8 is 0).
  constexpr std::int32_t Rows = 4;
  constexpr std::int32_t Columns = 140;
  std::mt19937 Random(9);
  std::uniform_int_distribution<int> Luma(0, 3000);
  std::uniform_int_distribution<int> Chroma(-600, 600);
  std::vector<TYccBlock> Blocks(Rows / 2 * Columns / 2);
  for (TYccBlock& Block : Blocks) {
    for (std::int32_t& Y : Block.Luma) Y = Luma(Random);
    Block.Cb = Chroma(Random);
    Block.Cr = Chroma(Random);
  }
  // Curve indexes outside 0..4095: red and blue not written, and clamped.
  Blocks[0] = {{0, 10, 4000, 500}, -20, 400};
  const std::vector<std::uint16_t> Curve = RisingCurve(4096);
  std::uint32_t DataOffset = 0;
  TRawFile File(KodakFile(Curve, EncodeKodakYcc(Blocks, Rows, Columns), DataOffset));
  StartKodak(File, DataOffset, Rows, Columns);
  kodak_dcr_ycc_load_raw(File.Context);
  for (std::int32_t Row = 0; Row < Rows; ++Row) {
    for (std::int32_t Column = 0; Column < Columns; ++Column) {
      // A block covers 2 x 2 pixels with four luma values and one pair of chroma values. Row 3,
      // column 5 lies in block 3 / 2 x 140 / 2 + 5 / 2 = 72 (whole numbers) and takes its luma 3,
      // the lower right one.
      const TYccBlock& Block = Blocks[static_cast<std::size_t>(Row / 2 * Columns / 2 + Column / 2)];
      const std::int32_t Y = Block.Luma[static_cast<std::size_t>(Row % 2 * 2 + Column % 2)];
      const std::int32_t Indexes[3] = {Y + Block.Cr, Y, Y + Block.Cb};
      for (std::size_t Channel = 0; Channel < 3; ++Channel) {
        const std::int32_t Index = Indexes[Channel];
        // An index of 0 or less leaves the channel at the 0 of a fresh image, though the curve
        // starts at 20. In the first block, luma 10 less 20 is such a case, and luma 4000 plus 400
        // is cut to 4095.
        const std::uint16_t Expected = Index > 0 ? static_cast<std::uint16_t>(4 * Curve[std::min(Index, 4095)]) : 0;
        ASSERT_EQ(File.Pixel(Row, Column)[Channel], Expected) << Row << "," << Column << " channel " << Channel;
      }
    }
  }
}

// A complete code of 11 leaves, lengths 1..9 and two of 10 bits, with the
// differences of those leaves; the other code words are 0 (unused).
TFoveonTables VaryingFoveonTables() {
  TFoveonTables Tables;
  constexpr std::int16_t Differences[11] = {0, 1, -1, 3, -3, 17, -17, 200, -200, 1000, -999};
  std::uint32_t Code = 0;
  for (std::uint32_t Leaf = 0; Leaf < 11; ++Leaf) {
    const std::uint32_t Length = std::min<std::uint32_t>(Leaf + 1, 10);
    // Leaves sit at scattered table positions.
    const std::size_t Slot = 37 * Leaf + 5;
    // A code word holds the length from bit 27 up and the code below it.
    Tables.Codes[Slot] = Length << 27 | Code;
    Tables.Differences[Slot] = Differences[Leaf];
    // Each code of 1 to 9 bits is followed by the next one made a bit longer: 0, 10, 110 and so
    // on. The two codes of 10 bits end in 0 and 1 and close the tree; an open branch would make
    // the build run out of nodes.
    Code = Leaf < 9 ? (Code + 1) << 1 : Code + 1;
  }
  return Tables;
}

// All 256 codes of 8 bits; leaf i adds i - 128.
TFoveonTables EightBitFoveonTables() {
  TFoveonTables Tables;
  for (std::uint32_t Leaf = 0; Leaf < 256; ++Leaf) {
    Tables.Codes[Leaf] = 8u << 27 | Leaf;
    Tables.Differences[Leaf] = static_cast<std::int16_t>(static_cast<std::int32_t>(Leaf) - 128);
  }
  return Tables;
}

struct TFoveonCase {
  const char* Name;
  TFoveonTables Tables;
  std::int32_t RawHeight;
  std::int32_t RawWidth;
  std::int32_t TopMargin;
  std::int32_t LeftMargin;
};

TEST(CameraRawFoveon, GivesBackTheRunningSumsOfEveryChannel) {
  const TFoveonCase Cases[] = {
      {"codes of 1 to 10 bits, margins", VaryingFoveonTables(), 6, 13, 2, 3},
      // 4 pixels of 24 bits fill three words exactly: a word is skipped.
      {"rows that fill their last word", EightBitFoveonTables(), 4, 4, 0, 0},
  };
  for (const TFoveonCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    std::vector<std::int32_t> Leaves;
    for (std::size_t Slot = 0; Slot < Case.Tables.Codes.size(); ++Slot) {
      // A used word has a length of at least 1 in its upper bits, so it differs from 0 even when
      // its code is all 0 bits.
      if (Case.Tables.Codes[Slot] != 0) Leaves.push_back(static_cast<std::int32_t>(Slot));
    }
    std::mt19937 Random(21);
    std::uniform_int_distribution<std::size_t> Pick(0, Leaves.size() - 1);
    std::vector<std::vector<std::int32_t>> Rows(static_cast<std::size_t>(Case.RawHeight));
    std::vector<std::array<std::int32_t, 3>> Sums;
    for (std::vector<std::int32_t>& Row : Rows) {
      // The sums start at 0 in each row and run through the hidden columns as well, so a visible
      // pixel depends on the differences left of the picture. Sums keeps a triple for each pixel
      // of the raw size.
      std::array<std::int32_t, 3> Sum{};
      for (std::int32_t Column = 0; Column < Case.RawWidth; ++Column) {
        for (std::int32_t& Channel : Sum) {
          Row.push_back(Leaves[Pick(Random)]);
          Channel += Case.Tables.Differences[static_cast<std::size_t>(Row.back())];
        }
        Sums.push_back(Sum);
      }
    }
    TRawFile File(EncodeFoveon(Case.Tables, Rows, 0xDEADBEEF));
    File.Context.Order = RawOrderII;
    File.Context.RawHeight = Case.RawHeight;
    File.Context.RawWidth = Case.RawWidth;
    File.Context.TopMargin = Case.TopMargin;
    File.Context.LeftMargin = Case.LeftMargin;
    File.Start(Case.RawHeight - Case.TopMargin, Case.RawWidth - Case.LeftMargin);
    foveon_huffman_load_raw(File.Context);
    // Every visible pixel, the first one too, holds the sums above 0.
    for (std::int32_t Row = 0; Row < File.Context.Height; ++Row) {
      for (std::int32_t Column = 0; Column < File.Context.Width; ++Column) {
        const std::array<std::int32_t, 3>& Sum =
            Sums[static_cast<std::size_t>((Row + Case.TopMargin) * Case.RawWidth + Column + Case.LeftMargin)];
        for (std::size_t Channel = 0; Channel < 3; ++Channel) {
          // The running sums may go below 0; the image holds 0 for them.
          ASSERT_EQ(File.Pixel(Row, Column)[Channel], std::max(Sum[Channel], 0)) << Row << "," << Column;
        }
      }
    }
  }
}

TEST(CameraRawFoveon, CodeWordsThatLeaveATreeOpenOverflowThePool) {
  // With all code words 0 no node is a leaf, so each one asks for two more until the pool is full.
  // That happens before any pixel is read, which is why the file needs no rows.
  TRawFile File(EncodeFoveon(TFoveonTables{}, {}, 0));
  File.Start(2, 2);
  EXPECT_EQ(ExceptionText([&] { foveon_huffman_load_raw(File.Context); }), ": decoder table overflow");
}

// The JPEG library's own decode of Jpeg: R, G, B triples row by row.
std::vector<std::uint8_t> DecodeRgb(const TBytes& Jpeg) {
  // JPEG is lossy, so the tests compare with this decode and not with the gradient's own values.
  // The error manager is set up before the decompressor is created, and the source before the
  // header is read.
  const j_decompress_ptr Info = JpegAllocDecompress();
  TJpegErrorMgr* const Errors = JpegCreateErrorMgr(Info);
  JpegCreateDecompress(Info);
  JpegSetSourceBuffer(Info, Jpeg.data(), Jpeg.size());
  JpegReadHeader(Info, true);
  JpegStartDecompress(Info);
  const auto RowBytes = static_cast<std::size_t>(JpegOutputWidth(Info) * JpegOutputComponents(Info));
  std::vector<std::uint8_t> Rgb(RowBytes * static_cast<std::size_t>(JpegOutputHeight(Info)));
  while (JpegOutputScanline(Info) < JpegOutputHeight(Info)) {
    // The library's line counter gives the row's place; it must be read before JpegReadScanlines
    // moves it on.
    JSAMPROW Row = Rgb.data() + RowBytes * static_cast<std::size_t>(JpegOutputScanline(Info));
    JpegReadScanlines(Info, &Row, 1);
  }
  JpegFinishDecompress(Info);
  JpegFreeStreamSource(Info);
  JpegDestroyDecompress(Info);
  JpegFreeErrorMgr(Errors);
  JpegFreeDecompress(Info);
  return Rgb;
}

TEST(CameraRawKodakDc120, SplitsEachJpegPixelIntoItsTwoByTwoSensorBlock) {
  constexpr std::int32_t Width = 40;
  constexpr std::int32_t Height = 24;
  const TBytes Jpeg = jpegfixtures::GradientJpeg(Width, Height / 2);
  const std::vector<std::uint8_t> Rgb = DecodeRgb(Jpeg);
  TRawFile File(SwappedPairs(Jpeg));
  File.Context.Filters = 0x61616161;
  File.Start(Height, Width);
  kodak_dc120_jpeg_load_raw(File.Context);
  for (std::int32_t Line = 0; Line < Height / 2; ++Line) {
    for (std::int32_t Column = 0; Column < Width; Column += 2) {
      const std::uint8_t* Left = &Rgb[static_cast<std::size_t>((Line * Width + Column) * 3)];
      const std::uint8_t* Right = Left + 3;
      // A pair of JPEG pixels fills a 2 x 2 sensor block. Each green goes into its own row, times
      // 64; the reds share the upper right place and the blues the lower left. The sum times 32 is
      // the mean times 64: reds of 100 and 110 give 6720 = 105 x 64.
      EXPECT_EQ(File.Sample(2 * Line, Column), Left[1] * 64);
      EXPECT_EQ(File.Sample(2 * Line + 1, Column + 1), Right[1] * 64);
      EXPECT_EQ(File.Sample(2 * Line, Column + 1), (Left[0] + Right[0]) * 32);
      EXPECT_EQ(File.Sample(2 * Line + 1, Column), (Left[2] + Right[2]) * 32);
    }
  }
}

TEST(CameraRawKodakDc120, APictureOfAnotherSizeFailsAndLeavesNothingBehind) {
  const TBytes Jpeg = SwappedPairs(jpegfixtures::GradientJpeg(40, 12));
  // The JPEG is 40 x 12 and fits a picture of 24 rows and 40 columns; one case is two rows too
  // tall, the other two columns too wide.
  for (const auto& [Height, Width] : {std::pair{26, 40}, std::pair{24, 42}}) {
    TRawFile File(Jpeg);
    File.Start(Height, Width);
    EXPECT_EQ(ExceptionText([&] { kodak_dc120_jpeg_load_raw(File.Context); }), ": incorrect JPEG dimensions");
  }
}

TEST(CameraRawMakerTables, FormatsWhoseTablesAreTheMakersFailCleanly) {
  TRawFile File(TBytes(64, 0x55));
  File.Start(8, 8);
  // Both loaders raise before they decode, so the picture and the bytes of the file do not matter
  // here.
  EXPECT_EQ(ExceptionText([&] { canon_compressed_load_raw(File.Context); }),
            ": no decoder tables for Canon compressed raw data");
  EXPECT_EQ(ExceptionText([&] { kodak_dc40_load_raw(File.Context); }),
            ": no decoder tables for Kodak DC40 and DC50 raw data");
}

TEST(CameraRawCompressed, DecodersReportProgressAndStopWhenAborted) {
  constexpr std::int32_t Rows = 8;
  constexpr std::array<std::int32_t, 4> Vertical = {};
  TBytes Data = NikonCurveBlock(Vertical, RisingCurve(4096));
  const auto DataOffset = static_cast<std::uint32_t>(Data.size());
  const std::vector<std::uint16_t> Sensor(Rows * 8, 1000);
  Append(Data, EncodeNikonCompressed(Sensor, Rows, 8, Vertical));
  TRawFile File(Data);
  File.Context.Order = RawOrderMM;
  File.Context.DataOffset = DataOffset;
  TIEAbortFlag Aborting = false;
  std::vector<std::int32_t> Reported;
  File.Context.Progress.Aborting = &Aborting;
  File.Context.Progress.OnProgress = [&](TObject*, std::int32_t Percent) {
    Reported.push_back(Percent);
    // The flag goes up inside the third report. A report comes before its row is decoded, so rows
    // 0 and 1 are complete and row 2 is not begun. The percentages follow 50 x row / 8 in whole
    // numbers: 0, 6 and 12.
    if (Reported.size() == 3) Aborting = true;
  };
  File.Start(Rows, 8);
  nikon_compressed_load_raw(File.Context);
  EXPECT_EQ(Reported, (std::vector<std::int32_t>{0, 6, 12}));
  // The last sample of row 1 and the first of row 2 mark the border. The value 1000 maps to 3020 x
  // 4, so a sample that was written cannot be 0.
  EXPECT_NE(File.Sample(1, 7), 0);
  EXPECT_EQ(File.Sample(2, 0), 0);
}

// The decoders on damaged data: each must end soon, within bounds (the
// sanitizers watch), and raise nothing but the library's exceptions.
TEST(CameraRawCompressed, RandomAndTruncatedDataEndsQuicklyWithinBounds) {
  std::uint32_t KodakData = 0;
  const TBytes Dcr =
      KodakFile(RisingCurve(4096), EncodeKodakDcr(RandomValues(16 * 300, 2), 16, 300, [](auto, auto) { return false; }),
                KodakData);
  const std::vector<std::pair<const char*, void (*)(TCameraRawContext&)>> Decoders = {
      {"lossless", lossless_huffman_load_raw},
      {"nikon", nikon_compressed_load_raw},
      {"dcr", kodak_dcr_load_raw},
      {"ycc", kodak_dcr_ycc_load_raw},
      {"foveon", foveon_huffman_load_raw},
      {"dc120", kodak_dc120_jpeg_load_raw}};
  std::vector<TBytes> Inputs;
  std::mt19937 Random(77);
  for (std::size_t Size : {0u, 7u, 300u, 9000u}) {
    TBytes Noise(Size);
    for (std::uint8_t& Byte : Noise) Byte = static_cast<std::uint8_t>(Random());
    Inputs.push_back(Noise);
  }
  const TBytes Lossless = EncodeLosslessHuffman(RandomValues(64 * 64, 4), 64, 64, LengthTable, LengthTable);
  const TBytes Jpeg = SwappedPairs(jpegfixtures::GradientJpeg(64, 32));
  for (const TBytes* Valid : {&Lossless, &Dcr, &Jpeg}) {
    for (std::size_t Cut : {Valid->size() / 3, Valid->size() / 2, Valid->size() - 5}) {
      Inputs.emplace_back(Valid->begin(), Valid->begin() + static_cast<std::ptrdiff_t>(Cut));
      TBytes Damaged = *Valid;
      // The exclusive or changes each byte it meets. The damage starts at the cut and repeats
      // every 97 bytes; with the cut 5 bytes before the end a single byte differs, so nearly the
      // whole stream decodes first.
      for (std::size_t Index = Cut; Index < Damaged.size(); Index += 97) Damaged[Index] ^= 0x5A;
      Inputs.push_back(Damaged);
    }
  }
  for (const auto& [Name, Decode] : Decoders) {
    for (std::size_t Input = 0; Input < Inputs.size(); ++Input) {
      SCOPED_TRACE(std::string(Name) + " input " + std::to_string(Input));
      TRawFile File(Inputs[Input]);
      File.Context.Make = "KODAK";
      File.Context.CurveOffset = 3;
      File.Context.CurveLength = 70000;
      // After the four noise inputs, shortened files have even numbers and damaged ones odd
      // numbers. Shortened files are therefore read from their start, damaged ones from byte 4,
      // which also puts the decoders out of step.
      File.Context.DataOffset = Input % 2 == 0 ? 0 : 4;
      File.Context.RawHeight = 70;
      // This width selects the three-slice layout, far wider than the 64 x 64 picture, and the
      // curve length above is more than 16 bits can hold. Positions and lengths from the context
      // are thus tested along with the damaged bytes.
      File.Context.RawWidth = 5108;
      const auto Started = std::chrono::steady_clock::now();
      File.Start(64, 64);
      try {
        Decode(File.Context);
      } catch (const Exception&) {
      }
      // A loop that trusts a count from bad data could run on without touching memory out of
      // bounds, so the time is limited for each pair of decoder and input.
      EXPECT_LT(std::chrono::steady_clock::now() - Started, std::chrono::seconds(2));
    }
  }
}

}  // namespace

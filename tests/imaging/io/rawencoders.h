// Encoders of the compressed camera raw formats, for the decoders' tests.
// Each writes known sensor values as the camera does (canonical Huffman
// codes of a count-form code table, the format's predictors and its bit
// order), so that a decoder must give them back exactly; and a decoder
// context over a file's bytes.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <random>
#include <span>
#include <utility>
#include <vector>

#include "iebytereader.h"
#include "ieraw.h"
#include "iestreams.h"
#include "imaging/testbytes.h"
#include "littleendianbytes.h"

namespace rawencoders {

using TBytes = std::vector<std::uint8_t>;

inline void PutBE16(TBytes& Bytes, std::uint32_t Value) {
  Bytes.push_back(static_cast<std::uint8_t>(Value >> 8));
  Bytes.push_back(static_cast<std::uint8_t>(Value));
}

// Sensor values 0..Largest from a fixed seed.
inline std::vector<std::uint16_t> RandomValues(std::size_t Count, std::uint32_t Seed, std::uint16_t Largest = 4095) {
  std::mt19937 Random(Seed);
  std::uniform_int_distribution<int> Value(0, Largest);
  std::vector<std::uint16_t> Values(Count);
  for (std::uint16_t& Item : Values) Item = static_cast<std::uint16_t>(Value(Random));
  return Values;
}

// Bytes with every pair swapped (a zero byte completes an odd count), as
// the Kodak DC120 stores its JPEG.
inline TBytes SwappedPairs(TBytes Bytes) {
  if (Bytes.size() % 2 != 0) Bytes.push_back(0);
  for (std::size_t Index = 0; Index < Bytes.size(); Index += 2) std::swap(Bytes[Index], Bytes[Index + 1]);
  return Bytes;
}

// Bits most significant first; with Stuffing a 0x00 follows every 0xFF
// byte, as in JPEG data.
class TMsbBitWriter {
 public:
  explicit TMsbBitWriter(bool Stuffing = false) : FStuffing(Stuffing) {}

  void Put(std::uint32_t Value, std::int32_t Count) {
    for (std::int32_t Bit = Count - 1; Bit >= 0; --Bit) {
      FByte = static_cast<std::uint8_t>(FByte << 1 | ((Value >> Bit) & 1));
      ++FBits;
      if (FBits % 8 == 0) {
        FBytes.push_back(FByte);
        if (FStuffing && FByte == 0xFF) FBytes.push_back(0x00);
      }
    }
  }
  std::int64_t BitCount() const { return FBits; }
  // Zero bits up to a multiple of Multiple bits.
  void Align(std::int32_t Multiple) {
    while (FBits % Multiple != 0) Put(0, 1);
  }
  // The bytes, the last one completed with zero bits.
  TBytes Bytes() {
    Align(8);
    return FBytes;
  }

 private:
  bool FStuffing;
  TBytes FBytes;
  std::uint8_t FByte = 0;
  std::int64_t FBits = 0;
};

// A code of a Huffman tree: its Length bits; length 0 for none.
struct THuffmanCode {
  std::uint32_t Bits = 0;
  std::int32_t Length = 0;
};

// The codes of the symbols (0..255) of a count-form code table, as JPEG
// assigns them: shorter codes first, consecutive within a length.
inline std::vector<THuffmanCode> CanonicalCodes(std::span<const std::uint8_t> Table) {
  std::vector<THuffmanCode> Codes(256);
  std::uint32_t Code = 0;
  std::size_t Symbol = 16;
  for (std::int32_t Length = 1; Length <= 16; ++Length, Code <<= 1) {
    for (std::int32_t Count = 0; Count < Table[static_cast<std::size_t>(Length - 1)]; ++Count, ++Code, ++Symbol) {
      if (Symbol < Table.size()) Codes[Table[Symbol]] = {Code, Length};
    }
  }
  return Codes;
}

// The bit length of a difference's magnitude, and its bits as the decoders
// read them: a negative difference has its top bit clear.
inline std::int32_t DifferenceLength(std::int32_t Difference) {
  return static_cast<std::int32_t>(std::bit_width(static_cast<std::uint32_t>(std::abs(Difference))));
}
inline std::uint32_t DifferenceBits(std::int32_t Difference) {
  const std::int32_t Length = DifferenceLength(Difference);
  return static_cast<std::uint32_t>(Difference >= 0 ? Difference : Difference + (1 << Length) - 1);
}

// A difference as the code of its length and its bits.
inline void PutCodedDifference(TMsbBitWriter& Bits, const std::vector<THuffmanCode>& Codes, std::int32_t Difference) {
  const std::int32_t Length = DifferenceLength(Difference);
  const THuffmanCode& Code = Codes[static_cast<std::size_t>(Length)];
  Bits.Put(Code.Bits, Code.Length);
  Bits.Put(DifferenceBits(Difference), Length);
}

// Codes the differences of two interleaved column predictors, as the
// lossless JPEG data of Canon and Kodak and Nikon's data predict them: the
// first two columns of a row from the same column a row up (the first row
// from Vertical), later ones from the column two to the left.
class TColumnPairPredictor {
 public:
  explicit TColumnPairPredictor(std::vector<std::int32_t> Vertical) : FVertical(std::move(Vertical)) {}
  // The difference of Value at Column; VerticalIndex picks the start value
  // of columns 0 and 1.
  std::int32_t Difference(std::int32_t Column, std::size_t VerticalIndex, std::int32_t Value) {
    std::int32_t& Predictor = Column < 2 ? FVertical[VerticalIndex] : FHorizontal[Column & 1];
    const std::int32_t Difference = Value - Predictor;
    Predictor = Value;
    FHorizontal[Column & 1] = Value;
    return Difference;
  }

 private:
  std::vector<std::int32_t> FVertical;
  std::array<std::int32_t, 2> FHorizontal{};
};

// A lossless-JPEG style stream of Values in stream order: Rows rows of
// Columns values, even columns coded with the tree of Tables0 and odd ones
// with that of Tables1 (count-form code tables).
inline TBytes EncodeLosslessHuffman(std::span<const std::uint16_t> Values, std::int32_t Rows, std::int32_t Columns,
                                    std::span<const std::uint8_t> Tables0, std::span<const std::uint8_t> Tables1) {
  TBytes Out = {0xFF, 0xD8};
  const auto Segment = [&Out](std::uint32_t Marker, const TBytes& Payload) {
    PutBE16(Out, Marker);
    PutBE16(Out, static_cast<std::uint32_t>(Payload.size() + 2));
    Append(Out, Payload);
  };
  TBytes Tables = {0};
  Tables.insert(Tables.end(), Tables0.begin(), Tables0.end());
  Tables.push_back(1);
  Tables.insert(Tables.end(), Tables1.begin(), Tables1.end());
  Segment(0xFFC4, Tables);
  TBytes Frame = {12};
  PutBE16(Frame, static_cast<std::uint32_t>(Rows));
  PutBE16(Frame, static_cast<std::uint32_t>(Columns / 2));
  Frame.insert(Frame.end(), {2, 1, 0x11, 0, 2, 0x11, 0});
  Segment(0xFFC3, Frame);
  Segment(0xFFDA, {2, 1, 0x00, 2, 0x11, 1, 0, 0});
  const std::vector<THuffmanCode> Codes[2] = {CanonicalCodes(Tables0), CanonicalCodes(Tables1)};
  TMsbBitWriter Bits(true);
  TColumnPairPredictor Predictor({2048, 2048});
  for (std::int32_t Row = 0; Row < Rows; ++Row) {
    for (std::int32_t Column = 0; Column < Columns; ++Column) {
      const std::size_t Index =
          static_cast<std::size_t>(Row) * static_cast<std::size_t>(Columns) + static_cast<std::size_t>(Column);
      PutCodedDifference(Bits, Codes[Column & 1],
                         Predictor.Difference(Column, static_cast<std::size_t>(Column & 1), Values[Index]));
    }
  }
  Append(Out, Bits.Bytes());
  Out.insert(Out.end(), {0xFF, 0xD9});
  return Out;
}

// Nikon's fixed tree of difference lengths. It counts 14 codes and lists 13
// symbols: the last code, ten 1 bits, has none.
constexpr std::array<std::uint8_t, 29> NikonTree = {0, 1, 5, 1, 1, 1, 1, 1, 1, 2, 0, 0,  0,  0, 0,
                                                    0, 5, 4, 3, 6, 2, 7, 1, 0, 8, 9, 11, 10, 12};
constexpr THuffmanCode NikonCodeWithoutSymbol = {0x3FF, 10};

// Nikon's compressed data of Values (Rows x Columns, row-major), predicted
// from the four start values Vertical (index 2 x row parity + column).
// UnlistedCodeAt, when given, says where a zero difference is written with
// the code that has no symbol (the decoder must read it as length 0).
inline TBytes EncodeNikonCompressed(std::span<const std::uint16_t> Values, std::int32_t Rows, std::int32_t Columns,
                                    const std::array<std::int32_t, 4>& Vertical,
                                    const std::function<bool(std::int32_t, std::int32_t)>& UnlistedCodeAt = {}) {
  const std::vector<THuffmanCode> Codes = CanonicalCodes(NikonTree);
  TMsbBitWriter Bits;
  TColumnPairPredictor Predictor({Vertical.begin(), Vertical.end()});
  for (std::int32_t Row = 0; Row < Rows; ++Row) {
    for (std::int32_t Column = 0; Column < Columns; ++Column) {
      const std::size_t Index =
          static_cast<std::size_t>(Row) * static_cast<std::size_t>(Columns) + static_cast<std::size_t>(Column);
      const std::int32_t Difference =
          Predictor.Difference(Column, static_cast<std::size_t>(2 * (Row & 1) + (Column & 1)), Values[Index]);
      if (Difference == 0 && UnlistedCodeAt && UnlistedCodeAt(Row, Column)) {
        Bits.Put(NikonCodeWithoutSymbol.Bits, NikonCodeWithoutSymbol.Length);
      } else {
        PutCodedDifference(Bits, Codes, Difference);
      }
    }
  }
  return Bits.Bytes();
}

// A compressed block of Kodak's compression 65000: the 4-bit lengths of the
// differences (two a byte, low nibble first), then their bits, least
// significant first, in big-endian 16-bit words: as many words as the
// decoder takes (it starts with one word when the count mod 8 is 4 and then
// takes two whenever it runs short).
inline TBytes KodakCompressedBlock(std::span<const std::int32_t> Differences) {
  const auto Count = static_cast<std::int32_t>(Differences.size());
  TBytes Out;
  for (std::int32_t Index = 0; Index + 1 < Count; Index += 2) {
    Out.push_back(static_cast<std::uint8_t>(DifferenceLength(Differences[static_cast<std::size_t>(Index)]) |
                                            DifferenceLength(Differences[static_cast<std::size_t>(Index + 1)]) << 4));
  }
  std::vector<std::uint8_t> Bits;
  std::int32_t Held = Count % 8 == 4 ? 16 : 0;
  std::int64_t Taken = Held;
  for (std::int32_t Difference : Differences) {
    const std::int32_t Length = DifferenceLength(Difference);
    if (Held < Length) {
      Held += 32;
      Taken += 32;
    }
    Held -= Length;
    for (std::int32_t Bit = 0; Bit < Length; ++Bit)
      Bits.push_back(static_cast<std::uint8_t>(DifferenceBits(Difference) >> Bit & 1));
  }
  Bits.resize(static_cast<std::size_t>(Taken), 0);
  for (std::size_t Word = 0; Word < Bits.size(); Word += 16) {
    std::uint32_t Value = 0;
    for (std::size_t Bit = 0; Bit < 16; ++Bit) Value |= std::uint32_t{Bits[Word + Bit]} << Bit;
    PutBE16(Out, Value);
  }
  return Out;
}

// An uncompressed block of Kodak's compression 65000: groups of 8 values
// (12 bits) in six big-endian words, the low 12 bits of each word values 2
// to 7, their top 4 bits values 0 and 1. Value 0 must be 3328 or more: the
// block's first byte then reads as a length above 12, which marks the block.
inline TBytes KodakUncompressedBlock(std::span<const std::uint16_t> Values) {
  TBytes Out;
  for (std::size_t Group = 0; Group < Values.size(); Group += 8) {
    std::array<std::uint32_t, 8> Value{};
    for (std::size_t Index = 0; Index < 8 && Group + Index < Values.size(); ++Index)
      Value[Index] = Values[Group + Index];
    std::array<std::uint32_t, 6> Words{};
    for (std::size_t Index = 0; Index < 6; ++Index) Words[Index] = Value[2 + Index];
    for (std::size_t Nibble = 0; Nibble < 3; ++Nibble) {
      Words[2 * Nibble] |= (Value[0] >> (8 - 4 * Nibble) & 15) << 12;
      Words[2 * Nibble + 1] |= (Value[1] >> (8 - 4 * Nibble) & 15) << 12;
    }
    for (std::uint32_t Word : Words) PutBE16(Out, Word);
  }
  return Out;
}

// Kodak DCR data of compression 65000 and format 32803 for Values (Rows x
// Columns, row-major): each row in blocks of 256 columns, a block's values
// predicted per column parity from 0; the blocks for which Uncompressed(row,
// block) holds are stored as they are.
inline TBytes EncodeKodakDcr(std::span<const std::uint16_t> Values, std::int32_t Rows, std::int32_t Columns,
                             const std::function<bool(std::int32_t, std::int32_t)>& Uncompressed) {
  TBytes Out;
  for (std::int32_t Row = 0; Row < Rows; ++Row) {
    for (std::int32_t Start = 0; Start < Columns; Start += 256) {
      const std::int32_t Count = std::min(256, Columns - Start);
      const auto Block = Values.subspan(
          static_cast<std::size_t>(Row) * static_cast<std::size_t>(Columns) + static_cast<std::size_t>(Start),
          static_cast<std::size_t>(Count));
      if (Uncompressed(Row, Start / 256)) {
        Append(Out, KodakUncompressedBlock(Block));
        continue;
      }
      std::vector<std::int32_t> Differences;
      std::array<std::int32_t, 2> Predictors{};
      for (std::int32_t Index = 0; Index < Count; ++Index) {
        Differences.push_back(Block[static_cast<std::size_t>(Index)] - Predictors[Index & 1]);
        Predictors[Index & 1] = Block[static_cast<std::size_t>(Index)];
      }
      Append(Out, KodakCompressedBlock(Differences));
    }
  }
  return Out;
}

// A 2 x 2 block of Kodak's luma and chroma data: the luma of its pixels
// (top left, top right, bottom left, bottom right) and its chroma.
struct TYccBlock {
  std::array<std::int32_t, 4> Luma;
  std::int32_t Cb;
  std::int32_t Cr;
};

// Kodak DCR luma and chroma data of Blocks (Rows / 2 x Columns / 2,
// row-major): each pair of rows in segments of 128 columns, each of
// ((columns left + 1) x 3) rounded down to a multiple of 4 (at most 384)
// differences: the luma pairs predicted from the pair before, the chroma
// from the block before, all from 0 at a segment's start.
inline TBytes EncodeKodakYcc(const std::vector<TYccBlock>& Blocks, std::int32_t Rows, std::int32_t Columns) {
  TBytes Out;
  for (std::int32_t Row = 0; Row < Rows; Row += 2) {
    for (std::int32_t Start = 0; Start < Columns; Start += 128) {
      const std::int32_t Count = std::min(384, ((Columns - Start + 1) * 3) & ~3);
      std::vector<std::int32_t> Differences;
      std::array<std::int32_t, 2> Pairs{};
      std::int32_t Cb = 0;
      std::int32_t Cr = 0;
      for (std::int32_t Column = Start; Column < std::min(Columns, Start + 128); Column += 2) {
        const TYccBlock& Block = Blocks[static_cast<std::size_t>(Row / 2) * static_cast<std::size_t>(Columns / 2) +
                                        static_cast<std::size_t>(Column / 2)];
        for (std::size_t Pair = 0; Pair < 2; ++Pair) {
          Differences.push_back(Block.Luma[2 * Pair] - Pairs[Pair]);
          Differences.push_back(Block.Luma[2 * Pair + 1] - Block.Luma[2 * Pair]);
          Pairs[Pair] = Block.Luma[2 * Pair + 1];
        }
        Differences.push_back(Block.Cb - Cb);
        Differences.push_back(Block.Cr - Cr);
        Cb = Block.Cb;
        Cr = Block.Cr;
      }
      Differences.resize(static_cast<std::size_t>(Count), 0);
      Append(Out, KodakCompressedBlock(Differences));
    }
  }
  return Out;
}

// The tables of a Foveon file: 1024 differences and 1024 code words (the
// code's length in the top 5 bits, the code in the low 27).
struct TFoveonTables {
  std::array<std::int16_t, 1024> Differences{};
  std::array<std::uint32_t, 1024> Codes{};
};

// A Foveon file: 260 bytes of zeros, the tables (little-endian), then the
// rows of leaf indexes (3 per pixel), each row's codes most significant bit
// first in big-endian 32-bit words, a row's last word completed with zeros;
// a row that fills its last word exactly is followed by the word Skipped,
// which the decoder passes over.
inline TBytes EncodeFoveon(const TFoveonTables& Tables, const std::vector<std::vector<std::int32_t>>& Rows,
                           std::uint32_t Skipped) {
  TBytes Out(260, 0);
  for (std::int16_t Difference : Tables.Differences) AppendLE16(Out, static_cast<std::uint16_t>(Difference));
  for (std::uint32_t Code : Tables.Codes) AppendLE32(Out, Code);
  for (const std::vector<std::int32_t>& Leaves : Rows) {
    TMsbBitWriter Bits;
    for (std::int32_t Leaf : Leaves) {
      const std::uint32_t Code = Tables.Codes[static_cast<std::size_t>(Leaf)];
      Bits.Put(Code & ((1u << 27) - 1), static_cast<std::int32_t>(Code >> 27));
    }
    const bool Exact = Bits.BitCount() % 32 == 0;
    Bits.Align(32);
    Append(Out, Bits.Bytes());
    if (Exact) {
      for (std::int32_t Shift = 24; Shift >= 0; Shift -= 8) Out.push_back(static_cast<std::uint8_t>(Skipped >> Shift));
    }
  }
  return Out;
}

}  // namespace rawencoders

// A file's bytes and a decoder context reading them. The test sets the
// context's fields, then Start sizes the image.
class TRawFile {
 public:
  explicit TRawFile(std::vector<std::uint8_t> FileBytes)
      : Bytes(std::move(FileBytes)), FStream(Bytes.data(), static_cast<std::int64_t>(Bytes.size())) {
    Context.Stream = &FStream;
    Context.File = TIEByteReader(FStream, 0, -1);
    Context.FileSize = Context.File.Size();
  }
  TRawFile(const TRawFile&) = delete;
  TRawFile& operator=(const TRawFile&) = delete;

  // Allocates the image of Height x Width positions and puts the record at
  // the data offset, as identification leaves them.
  void Start(std::int32_t Height, std::int32_t Width) {
    Context.Height = Height;
    Context.Width = Width;
    if (Context.RawHeight == 0) Context.RawHeight = Height;
    if (Context.RawWidth == 0) Context.RawWidth = Width;
    Context.AllocateImage();
    Context.SeekTo(Context.DataOffset);
  }

  const TCameraRawPixel& Pixel(std::int32_t Row, std::int32_t Column) const {
    return Context
        .Image[static_cast<std::size_t>(Row >> Context.Shrink) * static_cast<std::size_t>(Context.ImageWidth) +
               static_cast<std::size_t>(Column >> Context.Shrink)];
  }
  // The sample of a sensor position: its pattern colour's channel.
  std::uint16_t Sample(std::int32_t Row, std::int32_t Column) const {
    return Pixel(Row, Column)[static_cast<std::size_t>(Context.PatternColor(Row, Column))];
  }

  const std::vector<std::uint8_t> Bytes;

 private:
  TIEMemStream FStream;

 public:
  TCameraRawContext Context;
};

// Sigma's Foveon X3 data: three colours at every position, each a running
// sum of differences looked up through a tree of the file's own code words.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "ieraw_compressed.h"
#include "ieraw_decoding.h"
#include "ieraw_fullcolor.h"
#include "ieraw_huffman.h"

namespace {

constexpr std::int64_t FoveonTablesPosition = 260;
constexpr std::size_t FoveonCodes = 1024;
// A code word: its length in the top 5 bits, its code in the low 27.
constexpr std::int32_t CodeLengthShift = 27;
constexpr std::uint32_t LongestCode = 26;
constexpr std::uint32_t CodeBits = (1u << 26) - 1;
constexpr std::int32_t Channels = 3;

// Reads the bits of the data most significant first, from 32-bit big-endian
// words; a row starts with a fresh word.
class TFoveonBits {
 public:
  explicit TFoveonBits(TCameraRawContext& Context) : FContext(Context) {}

  // Drops what is left of the current word. A row that used up its last
  // word exactly is followed by one word that carries nothing.
  void StartRow(bool FirstRow) {
    if (!FirstRow && FLeft == 0) FContext.Record.ReadUInt32BE();
    FLeft = 0;
  }

  std::uint32_t TakeBit() {
    if (FLeft == 0) {
      FWord = FContext.Record.ReadUInt32BE();
      FLeft = 32;
    }
    return (FWord >> --FLeft) & 1;
  }

 private:
  TCameraRawContext& FContext;
  std::uint32_t FWord = 0;
  std::int32_t FLeft = 0;
};

// Builds the tree of the code words from a node for Code: a leaf with the
// index of the word equal to Code (not 0), else a node whose children extend
// the code by a bit, up to codes of 27 bits.
void foveon_tree_from_codes(TCameraRawContext& Context, std::span<const std::uint32_t> Codes, std::uint32_t Code) {
  const std::int32_t Node = TakeHuffmanNode(Context);
  if (Code != 0) {
    const auto Match = std::find(Codes.begin(), Codes.end(), Code);
    if (Match != Codes.end()) {
      Context.HuffmanPool[static_cast<std::size_t>(Node)].Leaf = static_cast<std::int32_t>(Match - Codes.begin());
      return;
    }
  }
  const std::uint32_t Length = Code >> CodeLengthShift;
  if (Length > LongestCode) return;
  const std::uint32_t Longer = (Length + 1) << CodeLengthShift | (Code & CodeBits) << 1;
  for (std::uint32_t Bit = 0; Bit < 2; ++Bit) {
    Context.HuffmanPool[static_cast<std::size_t>(Node)].Child[Bit] = static_cast<std::uint16_t>(Context.NextFreeNode);
    foveon_tree_from_codes(Context, Codes, Longer + Bit);
  }
}

}  // namespace

void foveon_huffman_load_raw(TCameraRawContext& Context) {
  Context.SeekTo(FoveonTablesPosition);
  std::array<std::int16_t, FoveonCodes> Differences;
  for (std::int16_t& Difference : Differences) Difference = static_cast<std::int16_t>(Context.Get2());
  std::array<std::uint32_t, FoveonCodes> Codes;
  for (std::uint32_t& Code : Codes) Code = Context.Get4();
  reset_huffman_pool(Context);
  foveon_tree_from_codes(Context, Codes, 0);

  TFoveonBits Bits(Context);
  // Rows below the picture are not decoded.
  const std::int32_t Rows = static_cast<std::int32_t>(
      std::min<std::int64_t>(Context.RawHeight, std::int64_t{Context.TopMargin} + Context.Height));
  for (std::int32_t Row = 0; Row < Rows; ++Row) {
    ReportDecodeProgress(Context, Row, Rows);
    if (DecodeAborted(Context)) return;
    Bits.StartRow(Row == 0);
    std::array<std::int64_t, Channels> Predictors{};
    for (std::int32_t Column = 0; Column < Context.RawWidth; ++Column) {
      for (std::int64_t& Predictor : Predictors) {
        const std::int32_t Leaf = WalkHuffmanTree(Context, 0, [&Bits] { return Bits.TakeBit(); });
        Predictor += Differences[static_cast<std::size_t>(Leaf)];
      }
      TCameraRawPixel* const Pixel = FullColorPixel(Context, Row - Context.TopMargin, Column - Context.LeftMargin);
      if (Pixel == nullptr) continue;
      for (std::size_t Channel = 0; Channel < Channels; ++Channel) {
        // Sums beyond the 16 bits of a sample are damaged data: they keep the largest.
        if (Predictors[Channel] > 0) {
          (*Pixel)[Channel] = static_cast<std::uint16_t>(std::min<std::int64_t>(Predictors[Channel], UINT16_MAX));
        }
      }
    }
  }
}

#include "ieraw_huffman.h"

#include <algorithm>

#include "exceptions.h"
#include "ieraw_decoding.h"

namespace {

constexpr std::size_t CodeLengths = 16;
constexpr std::int32_t LongestDifference = 16;

// A byte of the specification; past its end, 0.
std::uint8_t SpecByte(std::span<const std::uint8_t> Spec, std::size_t At) { return At < Spec.size() ? Spec[At] : 0; }

// The code length of the next symbol to place (1..16), 0 when every symbol
// counted has its place.
std::int32_t NextCodeLength(std::span<const std::uint8_t> Spec, std::int32_t Placed) {
  std::int32_t Total = 0;
  for (std::size_t Length = 0; Length < CodeLengths; ++Length) {
    Total += SpecByte(Spec, Length);
    if (Total > Placed) return static_cast<std::int32_t>(Length) + 1;
  }
  return 0;
}

// Builds the subtree at depth Level: a leaf when the next symbol's code is
// Level bits long, else a node whose children come one level deeper.
void BuildSubtree(TCameraRawContext& Context, std::span<const std::uint8_t> Spec, std::int32_t Level) {
  const std::int32_t Node = TakeHuffmanNode(Context);
  const std::int32_t Length = NextCodeLength(Spec, Context.HuffmanSymbol);
  if (Length == 0) return;
  if (Level < Length) {
    for (std::uint16_t& Child : Context.HuffmanPool[static_cast<std::size_t>(Node)].Child) {
      Child = static_cast<std::uint16_t>(Context.NextFreeNode);
      BuildSubtree(Context, Spec, Level + 1);
    }
    return;
  }
  Context.HuffmanPool[static_cast<std::size_t>(Node)].Leaf =
      SpecByte(Spec, CodeLengths + static_cast<std::size_t>(Context.HuffmanSymbol++));
}

}  // namespace

void reset_huffman_pool(TCameraRawContext& Context) {
  Context.HuffmanPool.fill(TCameraRawHuffmanNode{});
  Context.NextFreeNode = 0;
}

std::int32_t TakeHuffmanNode(TCameraRawContext& Context) {
  if (Context.NextFreeNode >= static_cast<std::int32_t>(CameraRawHuffmanPoolSize)) {
    throw Exception(": decoder table overflow");
  }
  return Context.NextFreeNode++;
}

std::size_t build_huffman_tree(TCameraRawContext& Context, std::span<const std::uint8_t> Spec) {
  Context.HuffmanSymbol = 0;
  BuildSubtree(Context, Spec, 0);
  return std::min(CodeLengths + static_cast<std::size_t>(Context.HuffmanSymbol), Spec.size());
}

std::int32_t DecodeHuffmanDifference(TCameraRawContext& Context, std::int32_t Root) {
  // The buffer holds 25 bits or more after every take_bits, and the trees
  // built here are at most 16 levels deep: the walk reads the bits in place
  // and takes them in one step.
  const std::uint32_t Held = Context.BitBuffer << (32 - Context.BitCount);
  std::int32_t Used = 0;
  const std::int32_t Length = WalkHuffmanTree(Context, Root, [Held, &Used] { return (Held << Used++) >> 31; });
  take_bits(Context, Used);
  if (Length < 0 || Length > LongestDifference) throw Exception(": bad difference length");
  return SignedDifference(take_bits(Context, Length), Length);
}

// The Huffman trees of the compressed camera raw decoders: nodes handed out
// from the context's pool, canonical trees built from a count-form
// specification (the layout of a JPEG DHT table), and the walk that decodes
// one symbol.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "ieraw.h"

// Empties the pool: every node zeroed, the next node the first one.
void reset_huffman_pool(TCameraRawContext& Context);

// The index of the pool's next node; past the pool's end raises
// ": decoder table overflow".
std::int32_t TakeHuffmanNode(TCameraRawContext& Context);

// Builds the canonical tree of Spec (16 counts of codes of lengths 1..16,
// then the symbols in code order) from the pool's next node, which becomes
// its root. Answers the bytes of Spec used: the counts and the symbols
// placed. Counts and symbols past Spec's end read as 0: a code counted
// without its symbol decodes as 0.
std::size_t build_huffman_tree(TCameraRawContext& Context, std::span<const std::uint8_t> Spec);

// Walks the tree at Root to a leaf, each bit of NextBit() choosing a child
// (0 the first); the leaf's value.
template <typename TNextBit>
std::int32_t WalkHuffmanTree(const TCameraRawContext& Context, std::int32_t Root, TNextBit&& NextBit) {
  // Children always come after their parent in the pool, so a walk ends.
  const TCameraRawHuffmanNode* Node = &Context.HuffmanPool[static_cast<std::size_t>(Root)];
  while (Node->Child[0] != 0) Node = &Context.HuffmanPool[Node->Child[NextBit() & 1]];
  return Node->Leaf;
}

// The difference that Bits, a value of Length bits (0..16), codes: values
// whose top bit is clear stand for negative differences.
inline std::int32_t SignedDifference(std::uint32_t Bits, std::int32_t Length) {
  if (Length == 0) return 0;
  const auto Value = static_cast<std::int32_t>(Bits);
  return (Bits >> (Length - 1)) != 0 ? Value : Value - (1 << Length) + 1;
}

// Decodes a difference length with the tree at Root and takes a difference
// of that many bits, both through take_bits. A length above 16, which no sample can need, raises
// ": bad difference length".
std::int32_t DecodeHuffmanDifference(TCameraRawContext& Context, std::int32_t Root);

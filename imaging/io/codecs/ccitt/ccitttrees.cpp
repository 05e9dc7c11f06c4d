// The decode trees of the two colours: binary trees that lead, one bit at a
// time, from a root through interior nodes to the table entry of a code; and
// a table of the first bits of a code, which answers most codes at once.
#include <vector>

#include "ccittcodes.h"
#include "tifccitt.h"

namespace {

constexpr std::uint8_t InteriorNode = CcittNoCode;

struct TTreeNode {
  std::uint8_t Value = InteriorNode;
  // Node indexes for bit 0 and bit 1; 0 (the root) means no child.
  std::int32_t Child[2] = {0, 0};
};

// Index 0 of each tree is its root. Built at start-up, read-only afterwards.
std::vector<TTreeNode> Trees[2];

// What the first 13 bits of a code say: its entry when the code is no
// longer, CcittNoCode when no code starts so, or Unresolved when only a
// longer code (a run of zeros before a 1) can match, which the tree decides.
constexpr std::int32_t LookupBits = 13;
constexpr std::uint8_t Unresolved = 0xFF;
std::vector<std::uint8_t> Lookups[2];

std::uint8_t WalkLookupBits(const std::vector<TTreeNode>& Tree, std::uint32_t Bits) {
  std::int32_t Node = 0;
  for (std::int32_t Bit = LookupBits - 1; Bit >= 0; --Bit) {
    Node = Tree[static_cast<std::size_t>(Node)].Child[(Bits >> Bit) & 1u];
    if (Node == 0) return CcittNoCode;
    const std::uint8_t Value = Tree[static_cast<std::size_t>(Node)].Value;
    if (Value != InteriorNode) return Value;
  }
  return Unresolved;
}

void InsertCode(std::vector<TTreeNode>& Tree, const TCcittCode& Code, std::int32_t Entry) {
  std::int32_t Node = 0;
  for (std::int32_t Bit = Code.Length - 1; Bit >= 0; --Bit) {
    const std::uint32_t Branch = (Code.Bits >> Bit) & 1u;
    std::int32_t Next = Tree[static_cast<std::size_t>(Node)].Child[Branch];
    if (Next == 0) {
      Next = static_cast<std::int32_t>(Tree.size());
      Tree.emplace_back();
      Tree[static_cast<std::size_t>(Node)].Child[Branch] = Next;
    }
    Node = Next;
  }
  Tree[static_cast<std::size_t>(Node)].Value = static_cast<std::uint8_t>(Entry);
}

}  // namespace

void InitCcittTables() {
  for (const TCcittColour Colour : {ccWhite, ccBlack}) {
    std::vector<TTreeNode>& Tree = Trees[Colour];
    Tree.assign(1, TTreeNode{});
    for (std::int32_t Entry = 0; Entry < CcittCodeCount; ++Entry) InsertCode(Tree, CcittCodeOf(Colour, Entry), Entry);
    std::vector<std::uint8_t>& Lookup = Lookups[Colour];
    Lookup.resize(std::size_t{1} << LookupBits);
    for (std::uint32_t Bits = 0; Bits < Lookup.size(); ++Bits) Lookup[Bits] = WalkLookupBits(Tree, Bits);
  }
}

void DoneCcittTables() {
  for (std::vector<TTreeNode>& Tree : Trees) std::vector<TTreeNode>().swap(Tree);
  for (std::vector<std::uint8_t>& Lookup : Lookups) std::vector<std::uint8_t>().swap(Lookup);
}

std::int32_t DecodeCcittCode(TCcittColour Colour, const TCcittBitSource& Source, std::int64_t Position) {
  if (Source.AtEnd(Position)) return CcittLastEntry;
  const std::vector<TTreeNode>& Tree = Trees[Colour];
  if (Tree.empty()) return CcittNoCode;
  const std::uint32_t Bits = Source.Fetch(Position);
  const std::uint8_t Looked = Lookups[Colour][Bits >> (32 - LookupBits)];
  if (Looked != Unresolved) return Looked;
  std::int32_t Node = 0;
  for (std::int32_t Bit = 31; Bit >= 0; --Bit) {
    Node = Tree[static_cast<std::size_t>(Node)].Child[(Bits >> Bit) & 1u];
    if (Node == 0) return CcittNoCode;
    const std::uint8_t Value = Tree[static_cast<std::size_t>(Node)].Value;
    if (Value != InteriorNode) return Value;
  }
  return CcittNoCode;
}

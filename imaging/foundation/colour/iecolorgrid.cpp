#include "iecolorgrid.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>

namespace {

// Nodes are sampled this many at a time: few calls into the colour system,
// little memory besides the grid.
constexpr std::int32_t SampleBatch = 4096;

// A node where the colour system's result bends by more than this many
// words (how far the straight line through its neighbours along a channel
// misses it, at the node) marks the cells around it as not interpolable: the
// bend then costs more than one level somewhere in them. Measured on the
// built-in CMYK profile under Wine: 384 keeps every test colour within one
// level; twice as much lets through a few at two.
constexpr std::int64_t BendTolerance = 384;

// Pixels of a row looked up at a time: the colours of their bent cells that
// are not yet known go to the colour system in one call, whose own cost
// under an emulated colour system is that of hundreds of colours.
constexpr std::int32_t ChunkPixels = 2048;

// The exact colours kept: 2 ^ ExactSlotBits slots of 8 bytes (8 MiB), room
// for the bent colours of a photo (a 24-megapixel one had 181,000), which
// rows and photos of one kind repeat.
constexpr int ExactSlotBits = 20;

// A colour may be kept in any of ExactWays slots side by side in one cache
// line, so that few colours of a photo push out others.
constexpr std::uint32_t ExactWays = 4;
std::uint32_t ExactSet(std::uint32_t Key) { return (Key * 2654435769u) >> (32 - ExactSlotBits) & ~(ExactWays - 1); }

// What a slot holds for a colour: its key and output bytes.
std::uint64_t ExactEntry(std::uint32_t Key, std::uint32_t Bytes) { return std::uint64_t{Key} << 32 | Bytes; }
bool HoldsColour(std::uint64_t Entry, std::uint32_t Key) {
  return Entry != 0 && static_cast<std::uint32_t>(Entry >> 32) == Key;
}

}  // namespace

bool TIEColorGrid::Fill(int Inputs, int Outputs, const std::vector<std::uint8_t>& NodeBytes,
                        const TIEColorGridSampler& Sample) {
  FTable.clear();
  FTable.shrink_to_fit();
  FBentCells.clear();
  FExact.reset();
  const auto Nodes = static_cast<std::int32_t>(NodeBytes.size());
  if (Inputs < 3 || Inputs > MaxChannels || Outputs < 3 || Outputs > MaxChannels || Nodes < 2 ||
      NodeBytes.front() != 0 || NodeBytes.back() != 255 ||
      std::adjacent_find(NodeBytes.begin(), NodeBytes.end(), std::greater_equal<>()) != NodeBytes.end()) {
    return false;
  }
  FInputs = Inputs;
  FOutputs = Outputs;
  std::int32_t NodeCount = 1;
  std::int32_t CellCount = 1;
  std::array<std::uint32_t, MaxChannels> Strides{};
  std::array<std::uint32_t, MaxChannels> CellStrides{};
  for (int Axis = 0; Axis < Inputs; ++Axis) {
    Strides[static_cast<std::size_t>(Axis)] = static_cast<std::uint32_t>(NodeCount * Outputs);
    CellStrides[static_cast<std::size_t>(Axis)] = static_cast<std::uint32_t>(CellCount);
    NodeCount *= Nodes;
    CellCount *= Nodes - 1;
  }
  std::copy_n(Strides.begin(), FStride.size(), FStride.begin());
  FKStride = Strides[3];

  // A byte lies in the cell of the last node at or below it; 255 in the
  // last cell, at its far side.
  for (int Axis = 0; Axis < Inputs; ++Axis) {
    std::int32_t Cell = 0;
    for (std::int32_t Byte = 0; Byte < 256; ++Byte) {
      while (Cell < Nodes - 2 && NodeBytes[static_cast<std::size_t>(Cell) + 1] <= Byte) ++Cell;
      const std::int32_t Low = NodeBytes[static_cast<std::size_t>(Cell)];
      const std::int32_t Width = NodeBytes[static_cast<std::size_t>(Cell) + 1] - Low;
      FAxes[static_cast<std::size_t>(Axis)][static_cast<std::size_t>(Byte)] = {
          static_cast<std::uint32_t>(Cell) * Strides[static_cast<std::size_t>(Axis)],
          static_cast<std::uint32_t>(((Byte - Low) * WeightOne + static_cast<std::uint32_t>(Width) / 2) /
                                     static_cast<std::uint32_t>(Width)),
          static_cast<std::uint32_t>(Cell) * CellStrides[static_cast<std::size_t>(Axis)]};
    }
  }

  std::vector<std::int32_t> Words(static_cast<std::size_t>(NodeCount) * static_cast<std::size_t>(Outputs));
  std::vector<TIEColorWords> In(static_cast<std::size_t>(std::min(SampleBatch, NodeCount)));
  std::vector<TIEColorWords> Out(In.size());
  for (std::int32_t First = 0; First < NodeCount;) {
    const std::int32_t Count = std::min(SampleBatch, NodeCount - First);
    for (std::int32_t I = 0; I < Count; ++I) {
      TIEColorWords& Words = In[static_cast<std::size_t>(I)];
      Words = TIEColorWords{};
      // The first channel varies fastest, as in the table.
      for (std::int32_t Axis = 0, Rest = First + I; Axis < Inputs; ++Axis, Rest /= Nodes) {
        Words.Channel[Axis] = static_cast<std::uint16_t>(NodeBytes[static_cast<std::size_t>(Rest % Nodes)] * 257);
      }
    }
    if (!Sample(In.data(), Out.data(), Count)) return false;
    std::int32_t* Node = Words.data() + static_cast<std::size_t>(First) * static_cast<std::size_t>(Outputs);
    for (std::int32_t I = 0; I < Count; ++I, Node += Outputs) {
      std::copy_n(Out[static_cast<std::size_t>(I)].Channel, Outputs, Node);
    }
    First += Count;
  }
  ExtendClipped(Words, NodeBytes);
  MarkBentCells(Words, NodeBytes, CellCount);
  std::vector<std::uint16_t> Table(Words.size());
  std::transform(Words.begin(), Words.end(), Table.begin(), [](std::int32_t Word) {
    return static_cast<std::uint16_t>(std::clamp((Word + StoredBias + 1) / 2, 0, 65535));
  });
  FTable = std::move(Table);
  if (std::find(FBentCells.begin(), FBentCells.end(), 1) != FBentCells.end()) {
    FExact = std::make_unique<std::atomic<std::uint64_t>[]>(std::size_t{1} << ExactSlotBits);
  }
  return true;
}

// The colour system bends sharply where a channel reaches the end of the
// gamut or of the ink that its profile allows; no grid of practical size
// follows that, so the colours of the cells around such a bend are
// translated exactly (see LookupRow). Between nodes at distances W1 and W2
// before and after a node, the line through the neighbours misses the node
// by |(F2 - F1) W1 - (F1 - F0) W2| / (W1 + W2).
void TIEColorGrid::MarkBentCells(const std::vector<std::int32_t>& Words, const std::vector<std::uint8_t>& NodeBytes,
                                 std::int32_t CellCount) {
  FBentCells.assign(static_cast<std::size_t>(CellCount), 0);
  const auto Nodes = static_cast<std::int32_t>(NodeBytes.size());
  const auto NodeCount = static_cast<std::int32_t>(Words.size()) / FOutputs;
  const auto WordAt = [&](std::int32_t Node, int C) -> std::int64_t {
    return Words[static_cast<std::size_t>(Node) * static_cast<std::size_t>(FOutputs) + static_cast<std::size_t>(C)];
  };
  const auto Bent = [&](std::int32_t Node) {
    for (std::int32_t Axis = 0, Stride = 1; Axis < FInputs; ++Axis, Stride *= Nodes) {
      const std::int32_t Index = Node / Stride % Nodes;
      if (Index == 0 || Index == Nodes - 1) continue;
      const std::int64_t Before =
          NodeBytes[static_cast<std::size_t>(Index)] - NodeBytes[static_cast<std::size_t>(Index) - 1];
      const std::int64_t After =
          NodeBytes[static_cast<std::size_t>(Index) + 1] - NodeBytes[static_cast<std::size_t>(Index)];
      for (int C = 0; C < FOutputs; ++C) {
        const std::int64_t Rise = (WordAt(Node + Stride, C) - WordAt(Node, C)) * Before;
        const std::int64_t Fall = (WordAt(Node, C) - WordAt(Node - Stride, C)) * After;
        if (std::abs(Rise - Fall) > BendTolerance * (Before + After)) return true;
      }
    }
    return false;
  };
  for (std::int32_t Node = 0; Node < NodeCount; ++Node) {
    if (!Bent(Node)) continue;
    // Every cell that has the node for a corner: the node's index or the one
    // below it along each channel, within the cells.
    for (std::int32_t Corner = 0; Corner < 1 << FInputs; ++Corner) {
      std::int32_t Cell = 0;
      bool Inside = true;
      for (std::int32_t Axis = 0, Rest = Node, Stride = 1; Axis < FInputs; ++Axis, Rest /= Nodes, Stride *= Nodes - 1) {
        const std::int32_t Index = Rest % Nodes - (Corner >> Axis & 1);
        Inside = Inside && Index >= 0 && Index < Nodes - 1;
        Cell += Index * Stride;
      }
      if (Inside) FBentCells[static_cast<std::size_t>(Cell)] = 1;
    }
  }
}

template <int Outputs>
void TIEColorGrid::InterpolateStored(const TTetrahedron& T, const std::uint16_t* Corner0, std::uint32_t* Out) const {
  const std::uint16_t* Corner1 = Corner0 + T.Corner1;
  const std::uint16_t* Corner2 = Corner0 + T.Corner2;
  const std::uint16_t* Corner3 = Corner0 + T.Corner3;
  // At most 65535 x WeightOne: the sum stays within 32 bits.
  for (int C = 0; C < Outputs; ++C) {
    Out[C] = (Corner0[C] * T.Weight0 + Corner1[C] * T.Weight1 + Corner2[C] * T.Weight2 + Corner3[C] * T.Weight3 +
              WeightOne / 2) >>
             16;
  }
}

template <int Inputs, int Outputs>
bool TIEColorGrid::Lookup(const std::uint8_t* In, std::uint16_t* Out) const {
  const TAxisStep& X = FAxes[0][In[0]];
  const TAxisStep& Y = FAxes[1][In[1]];
  const TAxisStep& Z = FAxes[2][In[2]];
  const TTetrahedron T = Tetrahedron(X, Y, Z);
  std::uint32_t Stored[MaxChannels];
  if constexpr (Inputs == 3) {
    InterpolateStored<Outputs>(T, FTable.data() + X.Offset + Y.Offset + Z.Offset, Stored);
    for (int C = 0; C < Outputs; ++C) Out[C] = Unstored(Stored[C]);
    return FBentCells[X.Cell + Y.Cell + Z.Cell] != 0;
  } else {
    // The same tetrahedron in the two cubes of black's neighbouring nodes.
    const TAxisStep& K = FAxes[3][In[3]];
    const std::uint16_t* Base = FTable.data() + X.Offset + Y.Offset + Z.Offset + K.Offset;
    std::uint32_t High[MaxChannels];
    InterpolateStored<Outputs>(T, Base, Stored);
    InterpolateStored<Outputs>(T, Base + FKStride, High);
    for (int C = 0; C < Outputs; ++C) {
      Out[C] = Unstored((Stored[C] * (WeightOne - K.Fraction) + High[C] * K.Fraction + WeightOne / 2) >> 16);
    }
    return FBentCells[X.Cell + Y.Cell + Z.Cell + K.Cell] != 0;
  }
}

bool TIEColorGrid::Lookup3(const std::uint8_t* In, std::uint16_t* Out) const {
  return FOutputs == 3 ? Lookup<3, 3>(In, Out) : Lookup<3, 4>(In, Out);
}

bool TIEColorGrid::Lookup4(const std::uint8_t* In, std::uint16_t* Out) const {
  return FOutputs == 3 ? Lookup<4, 3>(In, Out) : Lookup<4, 4>(In, Out);
}

void TIEColorGrid::LookupRow(const std::uint8_t* In, std::uint8_t* Out, std::int32_t Count,
                             const TIEColorGridSampler& Exact) const {
  const auto Chunk = FInputs == 3
                         ? (FOutputs == 3 ? &TIEColorGrid::LookupChunk<3, 3> : &TIEColorGrid::LookupChunk<3, 4>)
                         : (FOutputs == 3 ? &TIEColorGrid::LookupChunk<4, 3> : &TIEColorGrid::LookupChunk<4, 4>);
  for (std::int32_t Done = 0; Done < Count;) {
    const std::int32_t Pixels = std::min(ChunkPixels, Count - Done);
    (this->*Chunk)(In + static_cast<std::size_t>(Done) * static_cast<std::size_t>(FInputs),
                   Out + static_cast<std::size_t>(Done) * static_cast<std::size_t>(FOutputs), Pixels, Exact);
    Done += Pixels;
  }
}

template <int Inputs, int Outputs>
void TIEColorGrid::LookupChunk(const std::uint8_t* In, std::uint8_t* Out, std::int32_t Count,
                               const TIEColorGridSampler& Exact) const {
  // Pixels of bent cells, then those whose colour is not kept, as (key,
  // pixel) pairs.
  std::array<std::uint64_t, ChunkPixels> Bent;
  std::int32_t BentCount = 0;
  for (std::int32_t I = 0; I < Count; ++I) {
    const std::uint8_t* Colour = In + static_cast<std::size_t>(I) * Inputs;
    std::uint8_t* Bytes = Out + static_cast<std::size_t>(I) * Outputs;
    std::uint16_t Words[MaxChannels];
    const bool InBentCell = Lookup<Inputs, Outputs>(Colour, Words);
    for (int C = 0; C < Outputs; ++C) Bytes[C] = static_cast<std::uint8_t>(Words[C] >> 8);
    if (!InBentCell) continue;
    const std::uint32_t ColourKey = Key(Colour);
    // The kept colours lie far apart in memory: their sets are fetched while
    // the rest of the chunk is interpolated.
    __builtin_prefetch(&FExact[ExactSet(ColourKey)]);
    Bent[static_cast<std::size_t>(BentCount++)] = std::uint64_t{ColourKey} << 32 | static_cast<std::uint32_t>(I);
  }
  std::array<std::uint64_t, ChunkPixels>& Waiting = Bent;
  std::int32_t WaitingCount = 0;
  for (std::int32_t B = 0; B < BentCount; ++B) {
    const std::uint64_t Pixel = Bent[static_cast<std::size_t>(B)];
    const auto ColourKey = static_cast<std::uint32_t>(Pixel >> 32);
    const std::uint32_t Set = ExactSet(ColourKey);
    std::uint32_t Way = 0;
    std::uint64_t Entry = 0;
    while (Way < ExactWays && !HoldsColour(Entry = FExact[Set + Way].load(std::memory_order_relaxed), ColourKey)) ++Way;
    if (Way == ExactWays) {
      Waiting[static_cast<std::size_t>(WaitingCount++)] = Pixel;
      continue;
    }
    std::uint8_t* Bytes = Out + static_cast<std::size_t>(static_cast<std::uint32_t>(Pixel)) * Outputs;
    for (int C = 0; C < Outputs; ++C) Bytes[C] = static_cast<std::uint8_t>(Entry >> (8 * (Outputs - 1 - C)));
  }
  if (WaitingCount == 0) return;

  // Each colour once, in the order of the keys.
  std::sort(Waiting.begin(), Waiting.begin() + WaitingCount);
  std::array<TIEColorWords, ChunkPixels> Colours;
  std::array<std::uint32_t, ChunkPixels> Keys;
  std::int32_t ColourCount = 0;
  for (std::int32_t W = 0; W < WaitingCount; ++W) {
    const auto ColourKey = static_cast<std::uint32_t>(Waiting[static_cast<std::size_t>(W)] >> 32);
    if (ColourCount > 0 && Keys[static_cast<std::size_t>(ColourCount) - 1] == ColourKey) continue;
    TIEColorWords& Words = Colours[static_cast<std::size_t>(ColourCount)];
    Words = TIEColorWords{};
    for (int C = 0; C < Inputs; ++C)
      Words.Channel[C] = static_cast<std::uint16_t>((ColourKey >> (8 * (Inputs - 1 - C)) & 0xFF) * 257);
    Keys[static_cast<std::size_t>(ColourCount++)] = ColourKey;
  }
  std::array<TIEColorWords, ChunkPixels> Translated;
  if (!Exact(Colours.data(), Translated.data(), ColourCount)) return;
  std::array<std::uint32_t, ChunkPixels> Results;
  for (std::int32_t K = 0; K < ColourCount; ++K) {
    std::uint32_t Bytes = 0;
    for (int C = 0; C < Outputs; ++C) Bytes = Bytes << 8 | Translated[static_cast<std::size_t>(K)].Channel[C] >> 8;
    Results[static_cast<std::size_t>(K)] = Bytes;
    // An empty slot of the colour's set, else the one its low bits name.
    const std::uint32_t ColourKey = Keys[static_cast<std::size_t>(K)];
    const std::uint32_t Set = ExactSet(ColourKey);
    std::uint32_t Way = 0;
    while (Way < ExactWays && FExact[Set + Way].load(std::memory_order_relaxed) != 0) ++Way;
    FExact[Set + (Way < ExactWays ? Way : ColourKey % ExactWays)].store(ExactEntry(ColourKey, Bytes),
                                                                        std::memory_order_relaxed);
  }
  for (std::int32_t W = 0, K = 0; W < WaitingCount; ++W) {
    const std::uint64_t Entry = Waiting[static_cast<std::size_t>(W)];
    while (Keys[static_cast<std::size_t>(K)] != static_cast<std::uint32_t>(Entry >> 32)) ++K;
    std::uint8_t* Bytes = Out + static_cast<std::size_t>(static_cast<std::uint32_t>(Entry)) * Outputs;
    for (int C = 0; C < Outputs; ++C)
      Bytes[C] = static_cast<std::uint8_t>(Results[static_cast<std::size_t>(K)] >> (8 * (Outputs - 1 - C)));
  }
}

// A colour system clips each channel of its result to 0..65535, which bends
// the colours sharply where a channel reaches its end; interpolating across
// that bend smears it over the whole cell. A clipped node is given instead
// the value that its channel reaches there when continued straight on from
// the two nodes beyond it along an axis (averaged over the axes that have
// them), kept at or beyond the end it was clipped to; the interpolated words
// are clipped again. Nodes so extended extend their neighbours in a later pass.
void TIEColorGrid::ExtendClipped(std::vector<std::int32_t>& Words, const std::vector<std::uint8_t>& NodeBytes) const {
  constexpr int Passes = 3;
  const auto Nodes = static_cast<std::int32_t>(NodeBytes.size());
  const auto NodeCount = static_cast<std::int32_t>(Words.size()) / FOutputs;
  std::array<std::int32_t, MaxChannels> NodeStride{};
  for (int Axis = 0, Stride = 1; Axis < FInputs; ++Axis, Stride *= Nodes) {
    NodeStride[static_cast<std::size_t>(Axis)] = Stride;
  }
  std::vector<std::uint8_t> Clipped(static_cast<std::size_t>(NodeCount));
  std::vector<std::uint8_t> Done(static_cast<std::size_t>(NodeCount));
  std::vector<std::int32_t> Extended(static_cast<std::size_t>(NodeCount));
  for (int C = 0; C < FOutputs; ++C) {
    const auto WordAt = [&](std::int32_t Node) -> std::int32_t& {
      return Words[static_cast<std::size_t>(Node) * static_cast<std::size_t>(FOutputs) + static_cast<std::size_t>(C)];
    };
    for (std::int32_t Node = 0; Node < NodeCount; ++Node) {
      Clipped[static_cast<std::size_t>(Node)] = WordAt(Node) == 0 || WordAt(Node) == 65535;
    }
    for (int Pass = 0; Pass < Passes; ++Pass) {
      std::fill(Done.begin(), Done.end(), 0);
      for (std::int32_t Node = 0; Node < NodeCount; ++Node) {
        if (!Clipped[static_cast<std::size_t>(Node)]) continue;
        std::int64_t Sum = 0;
        std::int32_t Estimates = 0;
        for (int Axis = 0; Axis < FInputs; ++Axis) {
          const std::int32_t Stride = NodeStride[static_cast<std::size_t>(Axis)];
          const std::int32_t Index = Node / Stride % Nodes;
          for (const std::int32_t Step : {-1, 1}) {
            const std::int32_t Near = Index + Step, Far = Index + 2 * Step;
            if (Far < 0 || Far >= Nodes) continue;
            const std::int32_t NearNode = Node + Step * Stride, FarNode = Node + 2 * Step * Stride;
            if (Clipped[static_cast<std::size_t>(NearNode)] || Clipped[static_cast<std::size_t>(FarNode)]) continue;
            const std::int32_t At = NodeBytes[static_cast<std::size_t>(Index)];
            const std::int32_t NearAt = NodeBytes[static_cast<std::size_t>(Near)];
            const std::int32_t FarAt = NodeBytes[static_cast<std::size_t>(Far)];
            Sum += WordAt(NearNode) +
                   static_cast<std::int64_t>(WordAt(NearNode) - WordAt(FarNode)) * (At - NearAt) / (NearAt - FarAt);
            ++Estimates;
          }
        }
        if (Estimates == 0) continue;
        const auto Estimate = static_cast<std::int32_t>(Sum / Estimates);
        // A channel clipped to 0 was heading below it; one clipped to 65535, above.
        Extended[static_cast<std::size_t>(Node)] =
            WordAt(Node) == 0 ? std::clamp(Estimate, -StoredBias, 0) : std::clamp(Estimate, 65535, 65535 + StoredBias);
        Done[static_cast<std::size_t>(Node)] = 1;
      }
      for (std::int32_t Node = 0; Node < NodeCount; ++Node) {
        if (!Done[static_cast<std::size_t>(Node)]) continue;
        WordAt(Node) = Extended[static_cast<std::size_t>(Node)];
        Clipped[static_cast<std::size_t>(Node)] = 0;
      }
    }
  }
}

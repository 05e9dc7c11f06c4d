#include "iecolorgrid.h"

#include <algorithm>
#include <functional>

namespace {

// Nodes are sampled this many at a time: few calls into the colour system,
// little memory besides the grid.
constexpr std::int32_t SampleBatch = 4096;

}  // namespace

bool TIEColorGrid::Fill(int Inputs, int Outputs, const std::vector<std::uint8_t>& NodeBytes,
                        const TIEColorGridSampler& Sample) {
  FTable.clear();
  FTable.shrink_to_fit();
  const auto Nodes = static_cast<std::int32_t>(NodeBytes.size());
  if (Inputs < 3 || Inputs > MaxChannels || Outputs < 3 || Outputs > MaxChannels || Nodes < 2 ||
      NodeBytes.front() != 0 || NodeBytes.back() != 255 ||
      std::adjacent_find(NodeBytes.begin(), NodeBytes.end(), std::greater_equal<>()) != NodeBytes.end()) {
    return false;
  }
  FInputs = Inputs;
  FOutputs = Outputs;
  std::int32_t NodeCount = 1;
  std::array<std::uint32_t, MaxChannels> Strides{};
  for (int Axis = 0; Axis < Inputs; ++Axis) {
    Strides[static_cast<std::size_t>(Axis)] = static_cast<std::uint32_t>(NodeCount * Outputs);
    NodeCount *= Nodes;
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
                                     static_cast<std::uint32_t>(Width))};
    }
  }

  std::vector<std::uint16_t> Table(static_cast<std::size_t>(NodeCount) * static_cast<std::size_t>(Outputs));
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
    std::uint16_t* Node = Table.data() + static_cast<std::size_t>(First) * static_cast<std::size_t>(Outputs);
    for (std::int32_t I = 0; I < Count; ++I, Node += Outputs) {
      std::copy_n(Out[static_cast<std::size_t>(I)].Channel, Outputs, Node);
    }
    First += Count;
  }
  FTable = std::move(Table);
  return true;
}

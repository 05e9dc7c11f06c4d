// A colour transform sampled once at the nodes of a grid and interpolated
// between them: a pixel then costs a few table reads instead of a call into
// the colour system.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// One colour as the colour system takes and gives it: up to four 16-bit
// channels (R, G, B or C, M, Y, K as amounts of ink), unused ones 0.
struct TIEColorWords {
  std::uint16_t Channel[4];
};

// Translates Count colours of In into Out; false when the colour system fails.
using TIEColorGridSampler = std::function<bool(const TIEColorWords* In, TIEColorWords* Out, std::int32_t Count)>;

// Inputs are 8-bit channels, each standing for the word 257 x byte. With 3
// inputs the grid interpolates tetrahedrally; with 4, the fourth (black ink)
// linearly between two such lookups at the neighbouring nodes of that channel.
class TIEColorGrid {
 public:
  static constexpr int MaxChannels = 4;
  // Every interpolation weight is a fraction of this.
  static constexpr std::uint32_t WeightOne = 65536;

  // Samples the colour system at the nodes of a grid over Inputs (3 or 4)
  // channels, keeping Outputs (3 or 4) channels of each result. Every
  // channel has its nodes at NodeBytes (rising, from 0 to 255), where the
  // grid gives the colour system's own colours, to one word; the cells
  // around a sharp bend of them are marked for LookupRow to translate
  // exactly. False, with the grid empty, when Sample fails or an argument is
  // out of range.
  bool Fill(int Inputs, int Outputs, const std::vector<std::uint8_t>& NodeBytes, const TIEColorGridSampler& Sample);
  bool Filled() const { return !FTable.empty(); }
  int Inputs() const { return FInputs; }
  int Outputs() const { return FOutputs; }

  // The output bytes (each word's high byte) of Count colours of Inputs()
  // bytes each, Outputs() bytes each. Colours in cells that interpolation
  // cannot follow (see Fill) are translated by Exact, those of a chunk of the
  // row in one call, and kept, so that a colour met again costs a table
  // read; where Exact fails they keep their interpolated bytes. Exact is
  // called on the calling thread, which may be one of several converting
  // rows through the same grid at once. The grid must be filled.
  void LookupRow(const std::uint8_t* In, std::uint8_t* Out, std::int32_t Count, const TIEColorGridSampler& Exact) const;

  // The interpolated output words of one colour of three bytes (a grid of 3
  // inputs) or four (of 4); only the first Outputs() words of Out are written.
  // True when the colour lies in a cell that interpolation cannot follow.
  // The grid must be filled.
  bool Lookup3(const std::uint8_t* In, std::uint16_t* Out) const;
  bool Lookup4(const std::uint8_t* In, std::uint16_t* Out) const;

 private:
  // Where a byte falls along one channel: the table offset of the node
  // below it, its distance from that node in WeightOne steps and the index
  // step of its cell in the cell marks.
  struct TAxisStep {
    std::uint32_t Offset;
    std::uint32_t Fraction;
    std::uint32_t Cell;
  };
  // The four corners of the cell's tetrahedron that holds the colour (offsets
  // from the cell's first corner) and their weights, which sum to WeightOne.
  struct TTetrahedron {
    std::uint32_t Corner1;
    std::uint32_t Corner2;
    std::uint32_t Corner3;
    std::uint32_t Weight0;
    std::uint32_t Weight1;
    std::uint32_t Weight2;
    std::uint32_t Weight3;
  };

  TTetrahedron Tetrahedron(const TAxisStep& X, const TAxisStep& Y, const TAxisStep& Z) const {
    // The cell splits into six tetrahedra along its diagonal, one for each
    // order of the three fractions; the path from the first corner to the
    // last steps along the axes from the largest fraction to the smallest.
    // The order comes from a table rather than from branches, which a
    // photo's grain would send either way at random.
    struct TAxisOrder {
      std::uint8_t First, Second, Third;
    };
    // By (Fx >= Fy) | (Fy >= Fz) << 1 | (Fx >= Fz) << 2; two cannot occur.
    static constexpr TAxisOrder Orders[8] = {{2, 1, 0}, {2, 0, 1}, {1, 2, 0}, {0, 1, 2},
                                             {0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {0, 1, 2}};
    const std::uint32_t Fractions[3] = {X.Fraction, Y.Fraction, Z.Fraction};
    const std::uint32_t Order = static_cast<std::uint32_t>(X.Fraction >= Y.Fraction) |
                                static_cast<std::uint32_t>(Y.Fraction >= Z.Fraction) << 1 |
                                static_cast<std::uint32_t>(X.Fraction >= Z.Fraction) << 2;
    const TAxisOrder& Axes = Orders[Order];
    const std::uint32_t Largest = Fractions[Axes.First], Middle = Fractions[Axes.Second],
                        Smallest = Fractions[Axes.Third];
    const std::uint32_t Step1 = FStride[Axes.First];
    return {Step1,
            Step1 + FStride[Axes.Second],
            FStride[0] + FStride[1] + FStride[2],
            WeightOne - Largest,
            Largest - Middle,
            Middle - Smallest,
            Smallest};
  }

  // A colour's bytes as one number, the first in the highest byte.
  std::uint32_t Key(const std::uint8_t* Colour) const {
    std::uint32_t Bytes = 0;
    for (int C = 0; C < FInputs; ++C) Bytes = Bytes << 8 | Colour[C];
    return Bytes;
  }
  // Nodes hold (word + StoredBias) / 2: room for the words that a clipped
  // colour would have had, beyond 0 and 65535 (see Fill).
  static constexpr std::int32_t StoredBias = 32768;
  static std::uint16_t Unstored(std::uint32_t Stored) {
    const std::int32_t Word = static_cast<std::int32_t>(Stored) * 2 - StoredBias;
    return static_cast<std::uint16_t>(Word < 0 ? 0 : Word > 65535 ? 65535 : Word);
  }

  // The stored words (see StoredBias) that the tetrahedron T of the cell
  // whose first corner is Corner0 gives to each of Outputs channels.
  template <int Outputs>
  void InterpolateStored(const TTetrahedron& T, const std::uint16_t* Corner0, std::uint32_t* Out) const;
  // Lookup3 and Lookup4 for a grid of Inputs and Outputs channels: fixed
  // counts let the compiler unroll the channels of the pixel loop.
  template <int Inputs, int Outputs>
  bool Lookup(const std::uint8_t* In, std::uint16_t* Out) const;
  template <int Inputs, int Outputs>
  void LookupChunk(const std::uint8_t* In, std::uint8_t* Out, std::int32_t Count,
                   const TIEColorGridSampler& Exact) const;

  // Gives nodes where the colour system clipped a channel the value the
  // channel was heading for, from the unclipped nodes beyond them.
  void ExtendClipped(std::vector<std::int32_t>& Words, const std::vector<std::uint8_t>& NodeBytes) const;
  // Marks the cells where the colour system's result bends too sharply
  // between the nodes' words (extended past clips) to interpolate.
  void MarkBentCells(const std::vector<std::int32_t>& Words, const std::vector<std::uint8_t>& NodeBytes,
                     std::int32_t CellCount);

  int FInputs = 0;
  int FOutputs = 0;
  // Table offsets between neighbouring nodes of each input channel, and of black.
  std::array<std::uint32_t, 3> FStride{};
  std::uint32_t FKStride = 0;
  std::array<std::array<TAxisStep, 256>, MaxChannels> FAxes{};
  // Outputs() words a node, the first channel's nodes next to each other.
  std::vector<std::uint16_t> FTable;
  // One a cell, the first channel's cells next to each other: nonzero where
  // the colour system bends too sharply inside the cell to interpolate.
  std::vector<std::uint8_t> FBentCells;
  // The colour system's colours of bent cells met so far: a slot a colour,
  // found by a hash of its key, holding the key in its high half and the
  // output bytes in its low (0, an empty slot, is never a match). A colour
  // that shares its slot with another replaces it. Rows on several threads
  // read and write the slots at once: each is one atomic word, so that none
  // is ever seen half written.
  std::unique_ptr<std::atomic<std::uint64_t>[]> FExact;
};

// Cube roots from a table, for conversions that need many of them to a known
// accuracy rather than to the last bit: nodes whose spacing is 2^-Bits of
// their power of two, from 2^-7 up to 2, joined by straight lines.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

class TCubeRootTable {
 public:
  static constexpr int Bits = 10;
  // The lowest argument that the table covers; arguments stay below 2.
  static constexpr double Low = 1.0 / 128;
  // The largest error of a root, relative to the root. A straight line
  // between nodes a and a + h misses the concave cube root by at most h^2 / 8
  // times its second derivative's greatest size, 2/9 a^(-5/3), which is
  // (h / a)^2 / 36 of the root at a; h / a is at most 2^-Bits. The rest
  // covers the rounding of the nodes and of the interpolation to doubles, a
  // few parts in 10^16.
  static constexpr double RelativeError = 1.0 / 36 / (1 << 2 * Bits) + 1e-15;

  TCubeRootTable();

  // The cube root of T, for T from Low up to (not including) 2.
  double operator()(double T) const {
    const std::uint64_t Node = std::bit_cast<std::uint64_t>(T) >> NodeShift;
    const TSegment& Segment = FSegments[Node - FirstNode];
    // T and its node share their power of two, so the difference is exact.
    return Segment.Root + (T - std::bit_cast<double>(Node << NodeShift)) * Segment.Slope;
  }

 private:
  // The nodes are the doubles whose top Bits fraction bits may be anything
  // and whose lower ones are zero: a node every 2^NodeShift steps of the bits.
  static constexpr int NodeShift = 52 - Bits;
  static constexpr std::uint64_t FirstNode = std::bit_cast<std::uint64_t>(Low) >> NodeShift;
  // Eight powers of two, from 2^-7 to 2.
  static constexpr std::size_t SegmentCount = std::size_t{8} << Bits;

  // A segment's root at its start and the slope of the line to its end.
  struct TSegment {
    double Root;
    double Slope;
  };
  std::array<TSegment, SegmentCount> FSegments;

  static double NodeArgument(std::size_t Segment) { return std::bit_cast<double>((FirstNode + Segment) << NodeShift); }
};

// The stages between decoding and output that work row by row: white
// balance, bilinear demosaicing and colour conversion. Each is set up once
// for an image and then takes rows, so that a development can take each row
// through all three while it is in the cache rather than pass over the whole
// image three times. A row's turn: balanced before the rows around it are
// interpolated, converted only after the row below it is interpolated (which
// reads this row's own samples).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "ieraw.h"

// White level minus black and the multipliers (fixed, automatic or the
// camera's own) are set when it is made; then every sample is scaled by its
// colour's multiplier.
class TCameraRawWhiteBalance {
 public:
  explicit TCameraRawWhiteBalance(TCameraRawContext& Context);
  void Balance(std::span<TCameraRawPixel> Pixels) const;

 private:
  std::size_t FColors;
  // What each 16-bit sample of each colour becomes.
  std::vector<std::uint16_t> FBalanced;
};

// Bilinear demosaicing of the rows 1..ImageHeight-2, inside a one-pixel border.
class TCameraRawBilinearInterpolation {
 public:
  explicit TCameraRawBilinearInterpolation(const TCameraRawContext& Context);
  void InterpolateRow(TCameraRawContext& Context, std::int32_t Row) const;

 private:
  // Division by a weight sum (1..12) of sums below 2^20, as a multiplication
  // and a shift: with Multiplier = ceil(2^31 / Divisor), the error that the
  // rounding up adds stays below what could reach the next whole quotient,
  // so every quotient is exact, and a pixel needs no division instruction.
  class TExactDivision {
   public:
    TExactDivision() = default;
    explicit TExactDivision(std::uint32_t Divisor)
        : FMultiplier(static_cast<std::uint32_t>(((std::uint64_t{1} << 31) + Divisor - 1) / Divisor)) {}
    std::uint32_t Of(std::uint32_t Sum) const {
      return static_cast<std::uint32_t>((std::uint64_t{Sum} * FMultiplier) >> 31);
    }

   private:
    std::uint32_t FMultiplier = 0;
  };

  // What interpolation needs at one place of the filter pattern (row mod 8,
  // column mod 2). The pattern repeats every two columns, so the neighbours
  // fall into five groups of one colour each: above, below, left and right,
  // the two upper corners and the two lower ones. Sides weigh 2 and corners
  // 1; a missing colour is the weighted sum of its neighbours over their
  // weight. A written colour keeps a mask per group (all ones where the
  // group has its colour), so that its sum needs no branch and no array.
  struct TWrittenColor {
    std::size_t Color = 0;
    std::uint32_t Above = 0;
    std::uint32_t Below = 0;
    std::uint32_t Sides = 0;
    std::uint32_t UpperCorners = 0;
    std::uint32_t LowerCorners = 0;
    TExactDivision ByWeight;
  };
  struct TPlace {
    std::size_t Above = 0;
    std::size_t Below = 0;
    std::size_t Sides = 0;
    std::size_t UpperCorners = 0;
    std::size_t LowerCorners = 0;
    // The colours written: not the pixel's own, and carried by a neighbour.
    std::array<TWrittenColor, 4> Written{};
    std::size_t WrittenCount = 0;
  };

  std::array<TPlace, 16> FPlaces{};
};

// Camera colours to red, green, blue, each pixel's brightness into channel 3
// and the histogram of brightness >> 3, of the rows Trim..ImageHeight-Trim-1;
// making it empties the histogram (and makes a document grey).
class TCameraRawColorConversion {
 public:
  explicit TCameraRawColorConversion(TCameraRawContext& Context);
  void ConvertRow(TCameraRawContext& Context, std::int32_t Row) const;

 private:
  std::int32_t FColors;
  std::int32_t FWhite;
  bool FUseMatrix;
  bool FIsCmy;
  bool FDocumentMode;
  float FMatrix[3][4] = {};
};

// White balance (unless Balance is false: a Foveon image has been
// reconstructed instead), demosaicing where a pattern remains and colour
// conversion, in one pass over the rows; sets the trim that demosaicing
// leaves.
void DevelopCameraRawRows(TCameraRawContext& Context, bool Balance);

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ieraw_decoding.h"
#include "ieraw_develop.h"
#include "ieraw_rowstages.h"

namespace {

// Sums and counts of the samples of each colour.
struct TColorSums {
  double Sum[4] = {};
  std::int64_t Count[4] = {};

  // The average of Color; 0 for a colour without counted samples.
  double Average(std::int32_t Color) const { return Count[Color] > 0 ? Sum[Color] / Count[Color] : 0.0; }
  double LargestAverage(std::int32_t Colors) const {
    double Largest = 0.0;
    for (std::int32_t Color = 0; Color < Colors; ++Color) Largest = std::max(Largest, Average(Color));
    return Largest;
  }
};

std::int32_t ColorsOf(const TCameraRawContext& Context) { return std::clamp(Context.Colors, 1, 4); }

// Every colour's average brought up to the largest one, over the samples
// that are neither 0 nor near saturation. A colour without an average above
// 0 (no counted sample, or only black ones) is left unscaled: its only
// samples that matter are saturated, and 1.0 keeps them there.
void SetAutomaticMultipliers(TCameraRawContext& Context) {
  const std::int32_t Colors = ColorsOf(Context);
  TColorSums Sums;
  for (const TCameraRawPixel& Pixel : Context.Image) {
    for (std::int32_t Color = 0; Color < Colors; ++Color) {
      if (Pixel[Color] == 0) continue;
      const std::int32_t Value = Pixel[Color] - Context.BlackLevel;
      if (Value > Context.WhiteLevel - 100) continue;
      Sums.Sum[Color] += std::max(Value, 0);
      ++Sums.Count[Color];
    }
  }
  const double Largest = Sums.LargestAverage(Colors);
  for (std::int32_t Color = 0; Color < Colors; ++Color) {
    const double Average = Sums.Average(Color);
    Context.Multipliers[Color] = Average > 0.0 ? static_cast<float>(Largest / Average) : 1.0f;
  }
}

// The balance of the camera's white patch; without an average above 0 for
// every colour, the camera's recorded red and blue multipliers when it has
// both, else the fixed multipliers stay.
void SetCameraMultipliers(TCameraRawContext& Context) {
  const std::int32_t Colors = ColorsOf(Context);
  TColorSums Sums;
  for (std::int32_t Row = 0; Row < 8; ++Row) {
    for (std::int32_t Column = 0; Column < 8; ++Column) {
      const std::int32_t Color = Context.PatternColor(Row, Column);
      const std::int32_t Value = Context.WhiteSample[Row][Column] - Context.BlackLevel;
      if (Value > 0) Sums.Sum[Color] += Value;
      ++Sums.Count[Color];
    }
  }
  double Smallest = Sums.Average(0);
  for (std::int32_t Color = 1; Color < Colors; ++Color) Smallest = std::min(Smallest, Sums.Average(Color));
  if (Smallest > 0.0) {
    const double Largest = Sums.LargestAverage(Colors);
    for (std::int32_t Color = 0; Color < Colors; ++Color) {
      Context.Multipliers[Color] = static_cast<float>(Largest / Sums.Average(Color));
    }
  } else if (Context.CameraRed != 0.0f && Context.CameraBlue != 0.0f) {
    Context.Multipliers[0] = Context.CameraRed;
    Context.Multipliers[1] = 1.0f;
    Context.Multipliers[2] = Context.CameraBlue;
    Context.Multipliers[3] = 1.0f;
  }
}

constexpr std::size_t BalancedSampleCount = 65536;

}  // namespace

// Every 16-bit sample of each colour is scaled once into a table: the image
// has far more samples than there are sample values, and a lookup gives the
// bytes that scaling each sample in floats gives. A sample of 0 (none
// stored) stays 0.
TCameraRawWhiteBalance::TCameraRawWhiteBalance(TCameraRawContext& Context)
    : FColors(static_cast<std::size_t>(ColorsOf(Context))) {
  Context.WhiteLevel -= Context.BlackLevel;
  if (Context.AutoBalance || (Context.CameraBalance && Context.CameraRed == -1.0f)) SetAutomaticMultipliers(Context);
  if (Context.CameraBalance && Context.CameraRed != -1.0f) SetCameraMultipliers(Context);
  if (!Context.UseMatrix) {
    Context.Multipliers[0] *= Context.RedScale;
    Context.Multipliers[2] *= Context.BlueScale;
  }
  const std::int32_t White = std::clamp(Context.WhiteLevel, 0, 65535);
  FBalanced = AllocateWorkingBuffer<std::uint16_t>(FColors * BalancedSampleCount, "apply_white_balance");
  for (std::size_t Color = 0; Color < FColors; ++Color) {
    std::uint16_t* const Samples = &FBalanced[Color * BalancedSampleCount];
    for (std::int32_t Sample = 1; Sample < static_cast<std::int32_t>(BalancedSampleCount); ++Sample) {
      Samples[Sample] =
          TruncatedSample(static_cast<float>(Sample - Context.BlackLevel) * Context.Multipliers[Color], White);
    }
  }
}

void TCameraRawWhiteBalance::Balance(std::span<TCameraRawPixel> Pixels) const {
  const std::uint16_t* const Balanced = FBalanced.data();
  for (TCameraRawPixel& Pixel : Pixels) {
    for (std::size_t Color = 0; Color < FColors; ++Color) {
      Pixel[Color] = Balanced[Color * BalancedSampleCount + Pixel[Color]];
    }
  }
}

void apply_white_balance(TCameraRawContext& Context) { TCameraRawWhiteBalance(Context).Balance(Context.Image); }

#include "iecolorrowbands.h"

#include <algorithm>

#include "ierowbands.h"

namespace {

constexpr std::int64_t StagedPixels = 1 << 20;
constexpr std::int32_t MostStagedRows = 128;
// Bands of at least this many pixels, so that waking the kept threads stays
// a small part of the work.
constexpr std::int64_t LeastPixelsPerBand = 1 << 15;

}  // namespace

std::int32_t ColorStagingRows(std::int32_t Width) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(StagedPixels / std::max(Width, 1), 1, MostStagedRows));
}

std::int32_t ColorConversionBands(std::int64_t Pixels) { return BandsWorthRunning(Pixels, LeastPixelsPerBand); }

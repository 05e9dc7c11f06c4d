/*
 * Turns the unsigned timing fields of an AVI stream header into signed values.
 */
#include "ieavifile.h"

#include <cstdint>

#include "iesaturatingmath.h"

std::int32_t AviFrameDelay(const TIEAviStreamTiming& Timing) {
  if (Timing.Rate == 0 || Timing.Scale == 0) return 0;
  const long double FramesPerSecond = static_cast<long double>(Timing.Rate) / Timing.Scale;
  // A rate of 30 with scale 1 gives 33.33 ms, cut to 33.
  return TruncToInt32(1 / FramesPerSecond * 1000);
}

std::int32_t AviFrameCount(const TIEAviStreamTiming& Timing) {
  return Timing.Length > static_cast<std::uint32_t>(INT32_MAX) ? INT32_MAX : static_cast<std::int32_t>(Timing.Length);
}

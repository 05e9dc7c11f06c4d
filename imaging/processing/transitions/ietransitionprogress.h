// The progress of a transition after a part of its duration, by timing curve.
#pragma once

#include <cstdint>

#include "ietransitiontypes.h"

// The progress (0 .. 1024) after Elapsed of Duration milliseconds: linear,
// exponential (from about 6 to 1003) or logarithmic (reaching 1024 before
// the end). A curve of another value answers Current. The logarithmic
// curve has no value at the start and one below 0 just after it: the
// progress is 0 there. A duration that is not positive is over at once.
std::int32_t TransitionProgress(std::uint8_t Curve, std::uint32_t Elapsed, std::int32_t Duration, std::int32_t Current);

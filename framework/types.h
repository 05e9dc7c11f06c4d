// Integer points, rectangles and sizes, laid out as the platform's POINT, RECT and SIZE.
#pragma once

#include <cstdint>

struct TPoint {
  std::int32_t X;
  std::int32_t Y;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
  std::int32_t Left;
  std::int32_t Top;
  std::int32_t Right;
  std::int32_t Bottom;
  friend bool operator==(const TRect&, const TRect&) = default;
};

// A size in pixels, laid out as the platform's SIZE.
struct TSize {
  std::int32_t cx;
  std::int32_t cy;
  friend bool operator==(const TSize&, const TSize&) = default;
};

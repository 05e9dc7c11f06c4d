// Integer points and rectangles, laid out as the platform's POINT and RECT.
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

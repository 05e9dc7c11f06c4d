// The small numeric and colour helpers that every image routine shares.
#pragma once

#include <cstdint>
#include <utility>

// Exchanges the coordinates as needed so that (X1, Y1) is the top-left corner
// and (X2, Y2) the bottom-right one.
inline void OrderCorners(std::int32_t& X1, std::int32_t& Y1, std::int32_t& X2, std::int32_t& Y2) {
  if (X2 < X1) std::swap(X1, X2);
  if (Y2 < Y1) std::swap(Y1, Y2);
}

// A local calendar date and time to the second, as file formats store it
// (the TGA extension area, for one).
#pragma once

#include <cstdint>

struct TIEDateTime {
  std::int32_t Year;
  std::int32_t Month;  // 1..12
  std::int32_t Day;    // 1..31
  std::int32_t Hour;
  std::int32_t Minute;
  std::int32_t Second;
  friend bool operator==(const TIEDateTime&, const TIEDateTime&) = default;
};

// The current local date and time.
TIEDateTime IELocalNow();

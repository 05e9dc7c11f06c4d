// The 16-byte globally unique identifier, laid out as the platform's GUID.
#pragma once

#include <cstdint>

struct TGUID {
  std::uint32_t D1;
  std::uint16_t D2;
  std::uint16_t D3;
  std::uint8_t D4[8];
};
static_assert(sizeof(TGUID) == 16);

// Little-endian numbers appended to the bytes of files that tests build by
// hand.
#pragma once

#include <cstdint>
#include <vector>

inline void AppendLE16(std::vector<std::uint8_t>& Bytes, std::uint32_t Value) {
  Bytes.push_back(static_cast<std::uint8_t>(Value));
  Bytes.push_back(static_cast<std::uint8_t>(Value >> 8));
}

inline void AppendLE32(std::vector<std::uint8_t>& Bytes, std::uint32_t Value) {
  AppendLE16(Bytes, Value & 0xFFFF);
  AppendLE16(Bytes, Value >> 16);
}

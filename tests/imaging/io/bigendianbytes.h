// Big-endian numbers appended to the bytes of files that tests build by hand.
#pragma once

#include <cstdint>
#include <vector>

inline void AppendBE16(std::vector<std::uint8_t>& Bytes, std::uint32_t Value) {
  Bytes.push_back(static_cast<std::uint8_t>(Value >> 8));
  Bytes.push_back(static_cast<std::uint8_t>(Value));
}

inline void AppendBE32(std::vector<std::uint8_t>& Bytes, std::uint32_t Value) {
  AppendBE16(Bytes, Value >> 16);
  AppendBE16(Bytes, Value & 0xFFFF);
}

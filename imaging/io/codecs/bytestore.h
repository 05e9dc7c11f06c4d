// Numbers of either byte order into headers that codecs build in memory; the
// counterpart of the byte reader's loads.
#pragma once

#include <cstdint>

inline void StoreLE16(std::uint8_t* At, std::uint32_t Value) {
  At[0] = static_cast<std::uint8_t>(Value);
  At[1] = static_cast<std::uint8_t>(Value >> 8);
}

inline void StoreLE32(std::uint8_t* At, std::uint32_t Value) {
  StoreLE16(At, Value);
  StoreLE16(At + 2, Value >> 16);
}

inline void StoreBE16(std::uint8_t* At, std::uint32_t Value) {
  At[0] = static_cast<std::uint8_t>(Value >> 8);
  At[1] = static_cast<std::uint8_t>(Value);
}

inline void StoreBE32(std::uint8_t* At, std::uint32_t Value) {
  StoreBE16(At, Value >> 16);
  StoreBE16(At + 2, Value);
}

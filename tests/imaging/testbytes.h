// Bytes of the blocks and files that tests build by hand.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "memorystream.h"

// The bytes of a text.
inline std::vector<std::uint8_t> TextBytes(std::string_view Text) { return {Text.begin(), Text.end()}; }

inline void Append(std::vector<std::uint8_t>& Bytes, const std::vector<std::uint8_t>& More) {
  Bytes.insert(Bytes.end(), More.begin(), More.end());
}

// What a memory stream holds.
inline std::vector<std::uint8_t> StreamBytes(TCustomMemoryStream& Stream) {
  const auto* Start = static_cast<const std::uint8_t*>(Stream.Memory());
  return Start == nullptr ? std::vector<std::uint8_t>() : std::vector<std::uint8_t>(Start, Start + Stream.Size());
}

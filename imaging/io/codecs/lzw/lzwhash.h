// The string table of the LZW encoders: an open-addressing hash of
// (prefix code, next byte) keys to codes, which finds a string in a few
// probes without a tree.
#pragma once

#include <array>
#include <cstdint>

class TLzwHashTable {
 public:
  static constexpr std::int32_t Slots = 5003;

  TLzwHashTable() { Clear(); }
  void Clear() { FKeys.fill(-1); }

  // The code of Prefix followed by Byte, or -1; Slot then names where that
  // string goes. Byte is below 256 and Prefix below 4096.
  std::int32_t Find(std::int32_t Prefix, std::uint8_t Byte, std::int32_t& Slot) const;
  void Insert(std::int32_t Slot, std::int32_t Prefix, std::uint8_t Byte, std::int32_t Code) {
    FKeys[static_cast<std::size_t>(Slot)] = KeyOf(Prefix, Byte);
    FCodes[static_cast<std::size_t>(Slot)] = static_cast<std::uint16_t>(Code);
  }

 private:
  static std::int32_t KeyOf(std::int32_t Prefix, std::uint8_t Byte) { return (std::int32_t{Byte} << 12) + Prefix; }

  std::array<std::int32_t, Slots> FKeys;
  std::array<std::uint16_t, Slots> FCodes{};
};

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
  // string goes. Byte is below 256 and Prefix below 4096. Inline: the
  // encoders ask once for every byte they code.
  std::int32_t Find(std::int32_t Prefix, std::uint8_t Byte, std::int32_t& Slot) const {
    const std::int32_t Key = KeyOf(Prefix, Byte);
    // Byte << 4 xor a 12-bit prefix stays below 4096, inside the table.
    Slot = (std::int32_t{Byte} << 4) ^ Prefix;
    if (FKeys[static_cast<std::size_t>(Slot)] == Key) return FCodes[static_cast<std::size_t>(Slot)];
    if (FKeys[static_cast<std::size_t>(Slot)] < 0) return -1;
    const std::int32_t Displacement = Slot == 0 ? 1 : Slots - Slot;
    // A key of 0 ends the probe like an empty slot: the string then gets a
    // second entry, which costs compression only.
    do {
      Slot -= Displacement;
      if (Slot < 0) Slot += Slots;
      if (FKeys[static_cast<std::size_t>(Slot)] == Key) return FCodes[static_cast<std::size_t>(Slot)];
    } while (FKeys[static_cast<std::size_t>(Slot)] > 0);
    return -1;
  }
  void Insert(std::int32_t Slot, std::int32_t Prefix, std::uint8_t Byte, std::int32_t Code) {
    FKeys[static_cast<std::size_t>(Slot)] = KeyOf(Prefix, Byte);
    FCodes[static_cast<std::size_t>(Slot)] = static_cast<std::uint16_t>(Code);
  }

 private:
  static std::int32_t KeyOf(std::int32_t Prefix, std::uint8_t Byte) { return (std::int32_t{Byte} << 12) + Prefix; }

  std::array<std::int32_t, Slots> FKeys;
  std::array<std::uint16_t, Slots> FCodes{};
};

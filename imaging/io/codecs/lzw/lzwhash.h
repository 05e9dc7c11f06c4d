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
  void Clear() { FEntries.fill(Empty); }

  // The code of Prefix followed by Byte, or -1; Slot then names where that
  // string goes. Byte is below 256 and Prefix below 4096. Inline: the
  // encoders ask once for every byte they code.
  std::int32_t Find(std::int32_t Prefix, std::uint8_t Byte, std::int32_t& Slot) const {
    const std::uint32_t Keyed = KeyOf(Prefix, Byte) << CodeBits;
    // Byte << 4 xor a 12-bit prefix stays below 4096, inside the table.
    Slot = (std::int32_t{Byte} << 4) ^ Prefix;
    std::uint32_t Entry = FEntries[static_cast<std::size_t>(Slot)];
    if (Holds(Entry, Keyed)) return CodeOf(Entry);
    if (Entry == Empty) return -1;
    const std::int32_t Displacement = Slot == 0 ? 1 : Slots - Slot;
    // The key of the string of two zero bytes ends the probe like an empty
    // slot: the string then gets a second entry, which costs compression only.
    do {
      Slot -= Displacement;
      if (Slot < 0) Slot += Slots;
      Entry = FEntries[static_cast<std::size_t>(Slot)];
      if (Holds(Entry, Keyed)) return CodeOf(Entry);
    } while (Entry >> CodeBits != 0);
    return -1;
  }
  void Insert(std::int32_t Slot, std::int32_t Prefix, std::uint8_t Byte, std::int32_t Code) {
    FEntries[static_cast<std::size_t>(Slot)] = (KeyOf(Prefix, Byte) << CodeBits) | static_cast<std::uint32_t>(Code);
  }

 private:
  // An entry is its key above its code in one word, so that a probe reads
  // one word a slot and a hit has its code at once. Codes are 1 to 4095 (a
  // string's code is above its prefix's), so no entry is 0, which marks an
  // empty slot.
  static constexpr std::uint32_t CodeBits = 12;
  static constexpr std::uint32_t Empty = 0;

  static std::uint32_t KeyOf(std::int32_t Prefix, std::uint8_t Byte) {
    return (std::uint32_t{Byte} << 12) + static_cast<std::uint32_t>(Prefix);
  }
  static std::int32_t CodeOf(std::uint32_t Entry) { return static_cast<std::int32_t>(Entry & ((1u << CodeBits) - 1)); }
  // Whether Entry holds the key shifted into Keyed: its code part 1 to 4095
  // above Keyed. Empty slots and other keys fall outside.
  static bool Holds(std::uint32_t Entry, std::uint32_t Keyed) { return Entry - Keyed - 1 < (1u << CodeBits) - 1; }

  std::array<std::uint32_t, Slots> FEntries;
};

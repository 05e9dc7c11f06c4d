#include "lzwhash.h"

std::int32_t TLzwHashTable::Find(std::int32_t Prefix, std::uint8_t Byte, std::int32_t& Slot) const {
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

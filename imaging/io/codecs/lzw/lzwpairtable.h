// A string table of an LZW encoder for speed: (prefix code, next byte) keys
// to codes in buckets of two slots, read a bucket at a time. It holds at most
// as many strings as 12-bit codes name and stays under half full, so that a
// string is found or missed in its first bucket nearly always.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

class TLzwPairTable {
 public:
  TLzwPairTable() { Clear(); }
  void Clear() { FEntries.fill(Empty); }

  // The code of Prefix followed by Byte, or -1; Slot then names where that
  // string goes. Byte is below 256 and Prefix below 4094. Inline: the
  // encoder asks once for every byte it codes.
  std::int32_t Find(std::int32_t Prefix, std::uint8_t Byte, std::int32_t& Slot) const {
    const std::uint32_t Keyed = KeyOf(Prefix, Byte) << CodeBits;
    std::uint32_t Bucket = static_cast<std::uint32_t>(Prefix) ^ Scattered(Byte);
    for (;;) {
      std::uint64_t Pair = 0;
      std::memcpy(&Pair, &FEntries[2 * std::size_t{Bucket}], sizeof Pair);
      const auto First = static_cast<std::uint32_t>(Pair);
      const auto Second = static_cast<std::uint32_t>(Pair >> 32);
      // An entry holds the key when it differs from Keyed in its code alone.
      const std::uint32_t FirstCode = First ^ Keyed;
      const std::uint32_t SecondCode = Second ^ Keyed;
      const bool InFirst = FirstCode < CodeLimit;
      const bool InSecond = SecondCode < CodeLimit;
      if (InFirst || InSecond) return static_cast<std::int32_t>(InFirst ? FirstCode : SecondCode);
      // A bucket fills first slot first, and no string leaves it.
      if (Second == Empty) {
        Slot = static_cast<std::int32_t>(2 * Bucket + (First != Empty ? 1 : 0));
        return -1;
      }
      Bucket = (Bucket + NextBucketStep) % Buckets;
    }
  }
  void Insert(std::int32_t Slot, std::int32_t Prefix, std::uint8_t Byte, std::int32_t Code) {
    FEntries[static_cast<std::size_t>(Slot)] = (KeyOf(Prefix, Byte) << CodeBits) | static_cast<std::uint32_t>(Code);
  }

  // Calls Visit(Prefix, Byte, Code) for every string held, in no order.
  template <typename TVisit>
  void ForEach(TVisit&& Visit) const {
    for (const std::uint32_t Entry : FEntries) {
      if (Entry == Empty) continue;
      const std::uint32_t Key = (Entry >> CodeBits) - 1;
      Visit(static_cast<std::int32_t>(Key >> 8), static_cast<std::uint8_t>(Key),
            static_cast<std::int32_t>(Entry & (CodeLimit - 1)));
    }
  }

 private:
  // A string's bucket is its prefix code xor a scattering of its byte, which
  // keeps the 256 bytes apart: the strings that extend one prefix never
  // share a bucket, nor do those of one byte, and a code found leads to the
  // next bucket in one step. Strings
  // beyond a full bucket go to one far off, out of the run of buckets that
  // consecutive codes fill.
  static constexpr std::uint32_t BucketBits = 12;
  static constexpr std::uint32_t Buckets = 1u << BucketBits;
  static constexpr std::uint32_t NextBucketStep = 1237;
  // An entry is its key above its code in one word; the key is counted from
  // 1, so that no entry is 0, which marks an empty slot, and no key's code
  // part matches an empty slot.
  static constexpr std::uint32_t CodeBits = 12;
  static constexpr std::uint32_t CodeLimit = 1u << CodeBits;
  static constexpr std::uint32_t Empty = 0;

  // Byte times a constant of spread-out bits, cut to a bucket number.
  static std::uint32_t Scattered(std::uint8_t Byte) { return (std::uint32_t{Byte} * 0x9E3779B1u) >> (32 - BucketBits); }
  // Prefix stays below 4094, so the key plus 1 fits 20 bits.
  static std::uint32_t KeyOf(std::int32_t Prefix, std::uint8_t Byte) {
    return ((static_cast<std::uint32_t>(Prefix) << 8) | Byte) + 1;
  }

  alignas(8) std::array<std::uint32_t, 2 * Buckets> FEntries;
};

// FNV-1a over bytes: a short, stable fingerprint that pins coded data or
// decoded pixels in a test without keeping all of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

constexpr std::uint64_t Fnv1aStart = 0xcbf29ce484222325ULL;

// Hash carried on over Count more bytes (accumulated across rows).
inline std::uint64_t Fnv1a(std::uint64_t Hash, const std::uint8_t* Bytes, std::size_t Count) {
  for (std::size_t Index = 0; Index < Count; ++Index) {
    Hash ^= Bytes[Index];
    Hash *= 0x100000001b3ULL;
  }
  return Hash;
}

inline std::uint64_t Fnv1a(std::span<const std::uint8_t> Bytes) {
  return Fnv1a(Fnv1aStart, Bytes.data(), Bytes.size());
}

#include "random.h"

#include <atomic>

namespace {

// A linear congruential generator modulo 2^32 of full period; draws from
// several threads each take their own step.
std::atomic<std::uint32_t> Seed{0};

constexpr std::uint32_t NextSeed(std::uint32_t Value) { return Value * 134775813u + 1u; }

}  // namespace

std::uint32_t RandSeed() { return Seed.load(); }

void SetRandSeed(std::uint32_t Value) { Seed.store(Value); }

std::int32_t Random(std::int32_t Range) {
  std::uint32_t Current = Seed.load();
  while (!Seed.compare_exchange_weak(Current, NextSeed(Current))) {
  }
  if (Range <= 0) return 0;
  // The high bits of the new seed scaled into the range: the low bits of
  // such a generator repeat with short periods.
  return static_cast<std::int32_t>((std::uint64_t{NextSeed(Current)} * static_cast<std::uint32_t>(Range)) >> 32);
}

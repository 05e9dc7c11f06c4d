// The framework's pseudo-random generator: one process-wide sequence that a
// seed makes repeatable.
#pragma once

#include <cstdint>

// The seed is 0 until set; every draw advances it.
std::uint32_t RandSeed();
void SetRandSeed(std::uint32_t Seed);
// A number in 0 .. Range - 1, uniform over the generator's 32 bits; 0 when
// Range is not positive.
std::int32_t Random(std::int32_t Range);

#include "ierowboxmeans.h"

#include <emmintrin.h>

#include <array>
#include <type_traits>

namespace {

// A box of any length summed sample by sample is a loop that compilers do
// not vectorise, so runs are summed 16 pixels at a time, with byte sums of
// whole vectors.
constexpr std::int32_t PixelsPerStep = 16;

// 48 set bytes, then 48 clear ones: the 16 bytes at 48 − N + 16 × K mask the
// K-th vector of a step to the first N bytes of the step.
constexpr std::array<std::uint8_t, 96> MakeTailMasks() {
  std::array<std::uint8_t, 96> Masks{};
  for (std::size_t I = 0; I < 48; ++I) Masks[I] = 0xFF;
  return Masks;
}
constexpr std::array<std::uint8_t, 96> TailMasks = MakeTailMasks();

__m128i LoadBytes(const std::uint8_t* P) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(P)); }

// The sums of the two 8-byte halves of V, in the two 64-bit halves.
__m128i HalfSums(__m128i V) { return _mm_sad_epu8(V, _mm_setzero_si128()); }

// Both 64-bit halves added, cut to 32 bits as a 32-bit running sum would be.
std::uint32_t HalfSumsTotal(__m128i Sums) {
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_add_epi64(Sums, _mm_unpackhi_epi64(Sums, Sums))));
}

struct TSums1 {
  __m128i Sum = _mm_setzero_si128();

  void AddStep(const std::uint8_t* P, __m128i Mask) {
    Sum = _mm_add_epi64(Sum, HalfSums(_mm_and_si128(LoadBytes(P), Mask)));
  }
};

// Three interleaved channels: across the three vectors of a step, each byte
// position J holds one sample of every channel, channel C in vector
// (C − J) mod 3. Masking by J mod 3 and merging gathers one channel's 16
// samples into one vector.
struct TSums3 {
  __m128i Sum[3] = {_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128()};

  void AddStep(const std::uint8_t* P, const __m128i (&Mask)[3]) {
    const __m128i Every0 = _mm_setr_epi8(-1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1);
    const __m128i Every1 = _mm_setr_epi8(0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0);
    const __m128i Every2 = _mm_setr_epi8(0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0);
    const __m128i V0 = _mm_and_si128(LoadBytes(P), Mask[0]);
    const __m128i V1 = _mm_and_si128(LoadBytes(P + 16), Mask[1]);
    const __m128i V2 = _mm_and_si128(LoadBytes(P + 32), Mask[2]);
    const auto Gather = [&](__m128i In0, __m128i In1, __m128i In2) {
      return _mm_or_si128(_mm_or_si128(_mm_and_si128(V0, In0), _mm_and_si128(V1, In1)), _mm_and_si128(V2, In2));
    };
    Sum[0] = _mm_add_epi64(Sum[0], HalfSums(Gather(Every0, Every2, Every1)));
    Sum[1] = _mm_add_epi64(Sum[1], HalfSums(Gather(Every1, Every0, Every2)));
    Sum[2] = _mm_add_epi64(Sum[2], HalfSums(Gather(Every2, Every1, Every0)));
  }
};

// Sums Pixels pixels from P into Sums. Whole steps are read as vectors; the
// rest too when a whole step still lies inside the row (Room pixels from P
// on), masked to the pixels wanted, and sample by sample otherwise.
template <std::int32_t Channels>
void SumRun(const std::uint8_t* P, std::int32_t Pixels, std::int32_t Room, std::uint32_t (&Sums)[Channels]) {
  constexpr std::int32_t StepBytes = PixelsPerStep * Channels;
  __m128i AllSet[Channels];
  for (__m128i& Mask : AllSet) Mask = _mm_set1_epi8(-1);
  std::conditional_t<Channels == 3, TSums3, TSums1> Vector;
  const auto Add = [&Vector](const std::uint8_t* At, const __m128i(&Mask)[Channels]) {
    if constexpr (Channels == 3) {
      Vector.AddStep(At, Mask);
    } else {
      Vector.AddStep(At, Mask[0]);
    }
  };
  for (; Pixels >= PixelsPerStep; Pixels -= PixelsPerStep, Room -= PixelsPerStep, P += StepBytes) Add(P, AllSet);
  std::uint32_t Rest[Channels] = {};
  if (Pixels > 0 && Room >= PixelsPerStep) {
    const std::uint8_t* Masks = TailMasks.data() + 48 - Pixels * Channels;
    __m128i Tail[Channels];
    for (std::int32_t K = 0; K < Channels; ++K) Tail[K] = LoadBytes(Masks + 16 * K);
    Add(P, Tail);
  } else {
    for (; Pixels > 0; --Pixels, P += Channels) {
      for (std::int32_t C = 0; C < Channels; ++C) Rest[C] += P[C];
    }
  }
  if constexpr (Channels == 3) {
    for (std::int32_t C = 0; C < 3; ++C) Sums[C] = HalfSumsTotal(Vector.Sum[C]) + Rest[C];
  } else {
    Sums[0] = HalfSumsTotal(Vector.Sum) + Rest[0];
  }
}

template <std::int32_t Channels>
void BoxMeans(const std::uint8_t* Row, std::int32_t RowPixels, const std::int32_t* Start, const std::int32_t* End,
              std::size_t Count, std::uint8_t* Out) {
  for (std::size_t I = 0; I < Count; ++I, Out += Channels) {
    const std::int32_t Pixels = End[I] - Start[I] + 1;
    std::uint32_t Sums[Channels];
    SumRun<Channels>(Row + static_cast<std::ptrdiff_t>(Start[I]) * Channels, Pixels, RowPixels - Start[I], Sums);
    for (std::int32_t C = 0; C < Channels; ++C)
      Out[C] = static_cast<std::uint8_t>(Sums[C] / static_cast<std::uint32_t>(Pixels));
  }
}

}  // namespace

void RowBoxMeans(const std::uint8_t* Row, std::int32_t RowPixels, std::int32_t Channels, const std::int32_t* Start,
                 const std::int32_t* End, std::size_t Count, std::uint8_t* Out) {
  if (Channels == 3) {
    BoxMeans<3>(Row, RowPixels, Start, End, Count, Out);
  } else {
    BoxMeans<1>(Row, RowPixels, Start, End, Count, Out);
  }
}

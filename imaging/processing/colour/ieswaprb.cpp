/*
 * Exchanges red and blue by swapping the outer samples of each pixel; green stays in place.
 */
#include "ieswaprb.h"

#include <algorithm>
#include <cstring>
#include <utility>

void CopySwapRB(std::uint8_t* Dest, const std::uint8_t* Source, std::int32_t Count) {
  if (Count < 1) return;
  // memmove lets Dest overlap Source or equal it.
  std::memmove(Dest, Source, static_cast<std::size_t>(Count) * 3);
  SwapRB(Dest, Count);
}

void SwapRB(std::uint8_t* Data, std::int32_t Count) {
  for (std::int32_t I = 0; I < Count; ++I, Data += 3) std::swap(Data[0], Data[2]);
}

void SwapRB48(std::uint8_t* Data, std::int32_t Count) {
  for (std::int32_t I = 0; I < Count; ++I, Data += 6) {
    std::swap(Data[0], Data[4]);
    std::swap(Data[1], Data[5]);
  }
}

void SwapPaletteRB(std::span<TIEColorBGR> Palette, std::int32_t Count) {
  // A negative Count must become 0 before the cast, which would make it huge.
  const std::size_t Entries = Count < 1 ? 0 : std::min(Palette.size(), static_cast<std::size_t>(Count));
  for (std::size_t I = 0; I < Entries; ++I) std::swap(Palette[I].b, Palette[I].r);
}

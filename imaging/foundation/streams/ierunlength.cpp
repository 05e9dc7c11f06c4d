/*
 * Packs a byte block in one greedy pass: at each position an equal run is tried first, and a
 * literal is taken only where the next byte differs.
 */
#include "ierunlength.h"

#include <cstring>

namespace {

constexpr std::int32_t MaxPacket = 128;
constexpr std::uint8_t EndOfData = 128;

}  // namespace

std::int32_t RunLengthEncode(const std::uint8_t* Src, std::int32_t Count, std::uint8_t* Dst) {
  std::uint8_t* const Start = Dst;
  std::int32_t Position = 0;
  while (Position < Count) {
    std::int32_t Run = 1;
    while (Position + Run < Count && Run < MaxPacket && Src[Position + Run] == Src[Position]) ++Run;
    if (Run >= 2) {
      *Dst++ = static_cast<std::uint8_t>(257 - Run);
      *Dst++ = Src[Position];
      Position += Run;
      continue;
    }
    std::int32_t Literal = 1;
    // The literal keeps the first byte of a following run, so A B B B gives 1 A B, then 255 B for
    // the remaining two.
    while (Position + Literal < Count && Literal < MaxPacket &&
           Src[Position + Literal] != Src[Position + Literal - 1]) {
      ++Literal;
    }
    *Dst++ = static_cast<std::uint8_t>(Literal - 1);
    std::memcpy(Dst, Src + Position, static_cast<std::size_t>(Literal));
    Dst += Literal;
    Position += Literal;
  }
  *Dst++ = EndOfData;
  return static_cast<std::int32_t>(Dst - Start);
}

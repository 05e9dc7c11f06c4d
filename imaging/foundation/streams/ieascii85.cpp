/*
 * Turns bytes into ASCII85 text by peeling base-85 digits off 32-bit groups, with the line length
 * tracked in the loop around them.
 */
#include "ieascii85.h"

namespace {

constexpr std::int32_t MaxLineCharacters = 74;

void PutLineEnd(std::uint8_t*& Dst) {
  *Dst++ = '\r';
  *Dst++ = '\n';
}

}  // namespace

std::int32_t ASCII85EncodeGroup(const std::uint8_t*& Src, std::int32_t Count, std::uint8_t*& Dst) {
  std::uint32_t Value = 0;
  for (std::int32_t Index = 0; Index < 4; ++Index) {
    Value <<= 8;
    if (Index < Count) Value |= *Src++;
  }
  // Only a full group shortens to "z": one zero byte gives "!!", so its length survives.
  if (Count == 4 && Value == 0) {
    *Dst++ = 'z';
    return 1;
  }
  std::uint8_t Digits[5];
  for (std::int32_t Index = 4; Index >= 0; --Index) {
    Digits[Index] = static_cast<std::uint8_t>(Value % 85 + '!');
    Value /= 85;
  }
  // A single byte 1 makes the value 16777216 with digits 0, 27, 27, 9, 1, of which "!<" is
  // written.
  for (std::int32_t Index = 0; Index <= Count; ++Index) *Dst++ = Digits[Index];
  return Count + 1;
}

std::int32_t ASCII85Encode(const std::uint8_t*& Src, std::int32_t Count, std::uint8_t*& Dst, std::int32_t& Written) {
  const std::uint8_t* const Start = Dst;
  std::int32_t LineCharacters = 0;
  for (std::int32_t Remaining = Count; Remaining > 0;) {
    const std::int32_t GroupBytes = Remaining < 4 ? Remaining : 4;
    const std::int32_t Characters = ASCII85EncodeGroup(Src, GroupBytes, Dst);
    Remaining -= GroupBytes;
    Written += Characters;
    LineCharacters += Characters;
    // Tested after a whole group, so a line can reach 79 characters (74 + 5).
    if (LineCharacters > MaxLineCharacters) {
      PutLineEnd(Dst);
      LineCharacters = 0;
    }
  }
  *Dst++ = '~';
  *Dst++ = '>';
  PutLineEnd(Dst);
  return static_cast<std::int32_t>(Dst - Start);
}

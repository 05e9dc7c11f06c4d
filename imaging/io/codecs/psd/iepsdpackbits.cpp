/*
 * Codes and decodes single rows in PackBits, where a control byte from 0 to 127 precedes that many
 * plus one literal bytes, and a negative one precedes a byte to repeat. The encoder appends to its
 * output; the decoder stops when input or row ends and returns the bytes produced.
 */
#include <algorithm>
#include <cstring>

#include "iepsd.h"

namespace {

constexpr std::int32_t MaxRun = 128;
// Shorter runs of equal bytes stay in the literal stretch around them.
constexpr std::int32_t MinRepeat = 4;

void FlushLiterals(const std::uint8_t* Row, std::int32_t Start, std::int32_t End, std::vector<std::uint8_t>& Out) {
  if (End <= Start) return;
  Out.push_back(static_cast<std::uint8_t>(End - Start - 1));
  Out.insert(Out.end(), Row + Start, Row + End);
}

}  // namespace

void EncodePsdPackBits(const std::uint8_t* Row, std::int32_t Length, std::vector<std::uint8_t>& Out) {
  std::int32_t Position = 0;
  std::int32_t LiteralStart = 0;
  while (Position < Length) {
    std::int32_t Run = 1;
    while (Run < MaxRun && Position + Run < Length && Row[Position + Run] == Row[Position]) ++Run;
    if (Run < MinRepeat) {
      // A literal stretch is flushed at 128 bytes, so its control byte never exceeds 127.
      if (Position - LiteralStart == MaxRun) {
        FlushLiterals(Row, LiteralStart, Position, Out);
        LiteralStart = Position;
      } else {
        ++Position;
      }
      continue;
    }
    FlushLiterals(Row, LiteralStart, Position, Out);
    // A run of 4 is coded as -3 (0xFD) and the longest, 128, as -127, so -128, which the decoder
    // skips, never arises.
    Out.push_back(static_cast<std::uint8_t>(1 - Run));
    Out.push_back(Row[Position]);
    Position += Run;
    LiteralStart = Position;
  }
  FlushLiterals(Row, LiteralStart, Position, Out);
}

std::int32_t DecodePsdPackBits(const std::uint8_t* Coded, std::size_t CodedLength, std::uint8_t* Row,
                               std::int32_t Length) {
  std::size_t In = 0;
  std::int32_t Done = 0;
  while (In < CodedLength && Done < Length) {
    const auto Count = static_cast<std::int8_t>(Coded[In++]);
    if (Count >= 0) {
      const auto Available = static_cast<std::int32_t>(std::min<std::size_t>(Count + 1, CodedLength - In));
      // Limits the copy to the space left in the row; the input still advances past the whole
      // stretch.
      const std::int32_t Take = std::min(Available, Length - Done);
      std::memcpy(Row + Done, Coded + In, static_cast<std::size_t>(Take));
      In += static_cast<std::size_t>(Available);
      Done += Take;
    } else if (Count != -128 && In < CodedLength) {
      const std::int32_t Take = std::min(1 - Count, Length - Done);
      std::memset(Row + Done, Coded[In++], static_cast<std::size_t>(Take));
      Done += Take;
    }
  }
  return Done;
}

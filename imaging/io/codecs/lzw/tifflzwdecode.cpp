// TIFF LZW strips to bytes, a requested count at a time.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "lzwcoders.h"
#include "lzwcodes.h"

namespace {

// One entry more than 12-bit codes name: the last string added before a
// clear may take code 4096.
constexpr std::int32_t DecoderTableSize = LzwCodeCount + 1;
constexpr std::int32_t LongestString = DecoderTableSize;

constexpr std::uint8_t ReverseBits(std::uint8_t Value) {
  std::uint8_t Reversed = 0;
  for (int Bit = 0; Bit < 8; ++Bit) Reversed = static_cast<std::uint8_t>((Reversed << 1) | ((Value >> Bit) & 1));
  return Reversed;
}

}  // namespace

struct TTiffLzwDecoderState {
  // A string of the table: its last byte after the string of Prefix.
  struct TEntry {
    std::uint16_t Prefix = 0;
    std::uint8_t Last = 0;
    std::uint8_t First = 0;
    std::int32_t Length = 0;
  };

  TTiffLzwDecoderState(std::span<const std::uint8_t> AStrip, std::int32_t AByteCount, std::int32_t FillOrder)
      : Strip(AStrip),
        ByteCount(AByteCount),
        Reversed(FillOrder == 2),
        // The wanted bytes and the longest string that can overrun them.
        Output(static_cast<std::size_t>(AByteCount) + LongestString) {
    for (std::int32_t Code = 0; Code < TiffLzwClearCode; ++Code) {
      Table[static_cast<std::size_t>(Code)] = {0, static_cast<std::uint8_t>(Code), static_cast<std::uint8_t>(Code), 1};
    }
    Reset();
  }

  void Reset() {
    NextFree = TiffLzwFirstFree;
    Width = 9;
    Previous = -1;
  }

  // Codes are read most significant bit first; false past the strip's end.
  bool NextCode(std::int32_t& Code) {
    const std::uint64_t End = static_cast<std::uint64_t>(Strip.size()) * 8;
    if (BitPosition + static_cast<std::uint64_t>(Width) > End) return false;
    std::uint32_t Window = 0;
    const std::size_t First = static_cast<std::size_t>(BitPosition / 8);
    for (std::size_t Index = 0; Index < 4; ++Index) {
      const std::uint8_t Byte = First + Index < Strip.size() ? Strip[First + Index] : 0;
      Window = (Window << 8) | (Reversed ? ReverseBits(Byte) : Byte);
    }
    Window <<= BitPosition % 8;
    Code = static_cast<std::int32_t>(Window >> (32 - Width));
    BitPosition += static_cast<std::uint64_t>(Width);
    return true;
  }

  // The string of Code at the end of the output.
  void Emit(std::int32_t Code) {
    const TEntry& Entry = Table[static_cast<std::size_t>(Code)];
    std::size_t At = Filled + static_cast<std::size_t>(Entry.Length);
    Filled = At;
    while (Code >= TiffLzwFirstFree) {
      Output[--At] = Table[static_cast<std::size_t>(Code)].Last;
      Code = Table[static_cast<std::size_t>(Code)].Prefix;
    }
    Output[--At] = static_cast<std::uint8_t>(Code);
  }

  // Adds the previous string followed by Byte; false when the table is full.
  bool Add(std::uint8_t Byte) {
    if (NextFree >= DecoderTableSize) return false;
    const TEntry& Prefix = Table[static_cast<std::size_t>(Previous)];
    Table[static_cast<std::size_t>(NextFree)] = {static_cast<std::uint16_t>(Previous), Byte, Prefix.First,
                                                 Prefix.Length + 1};
    ++NextFree;
    // The width changes one code before the table needs it.
    if (NextFree == 511) Width = 10;
    if (NextFree == 1023) Width = 11;
    if (NextFree == 2047) Width = 12;
    return true;
  }

  // Decodes until ByteCount bytes are there or the codes end.
  void Decode() {
    std::int32_t Code = 0;
    while (!Ended && !Error && Filled < static_cast<std::size_t>(ByteCount)) {
      if (!NextCode(Code) || Code == TiffLzwEndCode) {
        Ended = true;
        break;
      }
      if (Code == TiffLzwClearCode) {
        Reset();
        continue;
      }
      if (Previous < 0) {
        // The first code after a clear is a single byte.
        if (Code >= TiffLzwClearCode) {
          Error = true;
          break;
        }
        Emit(Code);
      } else if (Code < NextFree) {
        const std::uint8_t First = Table[static_cast<std::size_t>(Code)].First;
        Emit(Code);
        Error = !Add(First);
      } else {
        const std::uint8_t First = Table[static_cast<std::size_t>(Previous)].First;
        const std::int32_t Added = NextFree;
        Error = !Add(First);
        if (!Error) Emit(Added);
        Code = Added;
      }
      Previous = Code;
    }
  }

  std::span<const std::uint8_t> Strip;
  std::int32_t ByteCount;
  bool Reversed;
  std::uint64_t BitPosition = 0;
  std::int32_t Width = 9;
  std::int32_t Previous = -1;
  std::int32_t NextFree = TiffLzwFirstFree;
  TEntry Table[DecoderTableSize];
  std::vector<std::uint8_t> Output;
  std::size_t Filled = 0;
  bool Ended = false;
  bool Error = false;
};

std::uint8_t* DecodeTiffLzw(std::span<const std::uint8_t> Strip, std::int32_t ByteCount, TTiffLzwDecoderState*& State,
                            std::int32_t FillOrder) {
  if (Strip.data() == nullptr) {
    delete State;
    State = nullptr;
    return nullptr;
  }
  if (State == nullptr) {
    if (ByteCount <= 0) return nullptr;
    State = new TTiffLzwDecoderState(Strip, ByteCount, FillOrder);
  } else {
    // The bytes decoded beyond those last handed out come first.
    const auto Wanted = static_cast<std::size_t>(State->ByteCount);
    const std::size_t Kept = State->Filled > Wanted ? State->Filled - Wanted : 0;
    std::memmove(State->Output.data(), State->Output.data() + (State->Filled - Kept), Kept);
    State->Filled = Kept;
  }
  State->Decode();
  if (State->Error) return nullptr;
  // Rows beyond the end of the codes read as zeros.
  const auto Wanted = static_cast<std::size_t>(State->ByteCount);
  if (State->Filled < Wanted)
    std::fill(State->Output.begin() + static_cast<std::ptrdiff_t>(State->Filled),
              State->Output.begin() + static_cast<std::ptrdiff_t>(Wanted), std::uint8_t{0});
  return State->Output.data();
}

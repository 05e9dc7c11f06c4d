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
// The first bytes of a string that its table entry holds.
constexpr std::uint16_t HeadLength = 8;

constexpr std::uint8_t ReverseBits(std::uint8_t Value) {
  std::uint8_t Reversed = 0;
  for (int Bit = 0; Bit < 8; ++Bit) Reversed = static_cast<std::uint8_t>((Reversed << 1) | ((Value >> Bit) & 1));
  return Reversed;
}

// The width of the codes that follow once the table's next code is NextFree:
// it grows one code before the table needs it.
constexpr std::int32_t CodeWidth(std::int32_t NextFree) {
  return 9 + static_cast<std::int32_t>(NextFree >= 511) + static_cast<std::int32_t>(NextFree >= 1023) +
         static_cast<std::int32_t>(NextFree >= 2047);
}

}  // namespace

struct TTiffLzwDecoderState {
  // A string of the table: its last byte after the string of Prefix, and
  // its first HeadLength bytes (all of a short string) in order.
  struct TEntry {
    std::uint8_t Head[HeadLength] = {};
    std::uint16_t Prefix = 0;
    std::uint16_t Length = 0;
    std::uint8_t Last = 0;
  };

  // The bits read ahead, a register wide: on i686 a wider window would take
  // pairs of registers, and a narrower one on x86_64 more refills.
  using TWindow = std::uintptr_t;
  static constexpr std::int32_t WindowWidth = sizeof(TWindow) * 8;

  // Where the decoding stands: the bits read ahead, the code width, the
  // table and the bytes in Output.
  struct TCursor {
    // The bits of the strip from its byte NextByte - WindowBits / 8 on, the
    // first in the most significant place.
    TWindow Window = 0;
    std::int32_t WindowBits = 0;
    std::size_t NextByte = 0;
    std::int32_t Width = CodeWidth(TiffLzwFirstFree);
    // The code before, -1 after a clear.
    std::int32_t Previous = -1;
    std::int32_t NextFree = TiffLzwFirstFree;
    std::size_t Filled = 0;
  };

  TTiffLzwDecoderState(std::span<const std::uint8_t> AStrip, std::int32_t AByteCount, std::int32_t FillOrder)
      : Strip(AStrip),
        ByteCount(AByteCount),
        // The wanted bytes and the longest string that can overrun them
        // (a head copied whole reaches less far).
        Output(static_cast<std::size_t>(AByteCount) + LongestString) {
    // Bytes that hold their first bit in the least significant place are
    // turned round once, so that codes are read the same way from either.
    if (FillOrder == 2) {
      ReversedStrip.resize(AStrip.size());
      std::transform(AStrip.begin(), AStrip.end(), ReversedStrip.begin(), ReverseBits);
      Strip = ReversedStrip;
    }
    for (std::int32_t Code = 0; Code < TiffLzwClearCode; ++Code) {
      TEntry& Entry = Table[static_cast<std::size_t>(Code)];
      Entry.Head[0] = static_cast<std::uint8_t>(Code);
      Entry.Length = 1;
      Entry.Last = static_cast<std::uint8_t>(Code);
    }
  }

  // Decodes until ByteCount bytes are there or the codes end. The string of
  // a code is written from its last byte back to its first along the
  // entries' prefixes. The cursor lives in a local copy on the way, where
  // the bytes written cannot be taken to change it.
  void Decode() {
    if (Ended || Error) return;
    std::uint8_t* const Out = Output.data();
    const auto Wanted = static_cast<std::size_t>(ByteCount);
    const std::uint8_t* const Bytes = Strip.data();
    const std::size_t Size = Strip.size();
    TCursor Reading = Cursor;
    while (Reading.Filled < Wanted) {
      if (Reading.WindowBits < Reading.Width) {
        // Tops the window up to at least its width less 8 bits, or to what
        // the strip still holds. Codes are read most significant bit first.
        if (Size - Reading.NextByte >= sizeof(TWindow)) {
          TWindow Word = 0;
          for (std::size_t Index = 0; Index < sizeof(TWindow); ++Index) {
            Word = (Word << 8) | Bytes[Reading.NextByte + Index];
          }
          Reading.Window |= Word >> Reading.WindowBits;
          Reading.NextByte += static_cast<std::size_t>(WindowWidth - 1 - Reading.WindowBits) >> 3;
          Reading.WindowBits |= WindowWidth - 8;
        } else {
          while (Reading.WindowBits <= WindowWidth - 8 && Reading.NextByte < Size) {
            Reading.Window |= TWindow{Bytes[Reading.NextByte++]} << (WindowWidth - 8 - Reading.WindowBits);
            Reading.WindowBits += 8;
          }
          // Past the strip's end: the codes end there.
          if (Reading.WindowBits < Reading.Width) {
            Ended = true;
            break;
          }
        }
      }
      std::int32_t Code = static_cast<std::int32_t>(Reading.Window >> (WindowWidth - Reading.Width));
      Reading.Window <<= Reading.Width;
      Reading.WindowBits -= Reading.Width;
      if (Code == TiffLzwEndCode) {
        Ended = true;
        break;
      }
      if (Code == TiffLzwClearCode) {
        Reading.NextFree = TiffLzwFirstFree;
        Reading.Width = CodeWidth(Reading.NextFree);
        Reading.Previous = -1;
        continue;
      }
      if (Reading.Previous < 0) {
        // The first code after a clear is a single byte.
        if (Code >= TiffLzwClearCode) {
          Error = true;
          break;
        }
        Out[Reading.Filled++] = static_cast<std::uint8_t>(Code);
        Reading.Previous = Code;
        continue;
      }
      // A code beyond the table stands for the previous string and its own
      // first byte, which is the entry the table is about to add.
      if (Reading.NextFree >= DecoderTableSize) {
        Error = true;
        break;
      }
      const bool Known = Code < Reading.NextFree;
      const std::uint8_t First = Table[static_cast<std::size_t>(Known ? Code : Reading.Previous)].Head[0];
      const TEntry& Prefix = Table[static_cast<std::size_t>(Reading.Previous)];
      TEntry& Added = Table[static_cast<std::size_t>(Reading.NextFree)];
      std::memcpy(Added.Head, Prefix.Head, HeadLength);
      if (Prefix.Length < HeadLength) Added.Head[Prefix.Length] = First;
      Added.Prefix = static_cast<std::uint16_t>(Reading.Previous);
      Added.Length = static_cast<std::uint16_t>(Prefix.Length + 1);
      Added.Last = First;
      if (!Known) Code = Reading.NextFree;
      ++Reading.NextFree;
      Reading.Width = CodeWidth(Reading.NextFree);
      Reading.Previous = Code;
      const TEntry& String = Table[static_cast<std::size_t>(Code)];
      // A short string is its head, copied whole: the bytes past its end
      // are written over by the strings that follow, or are never handed out.
      if (String.Length <= HeadLength) {
        std::memcpy(Out + Reading.Filled, String.Head, HeadLength);
        Reading.Filled += String.Length;
        continue;
      }
      Reading.Filled += String.Length;
      std::uint8_t* To = Out + Reading.Filled;
      while (Code >= TiffLzwFirstFree) {
        const TEntry& Entry = Table[static_cast<std::size_t>(Code)];
        *--To = Entry.Last;
        Code = Entry.Prefix;
      }
      *--To = static_cast<std::uint8_t>(Code);
    }
    Cursor = Reading;
  }

  std::span<const std::uint8_t> Strip;
  std::vector<std::uint8_t> ReversedStrip;
  std::int32_t ByteCount;
  TCursor Cursor;
  TEntry Table[DecoderTableSize];
  std::vector<std::uint8_t> Output;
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
    const std::size_t Kept = State->Cursor.Filled > Wanted ? State->Cursor.Filled - Wanted : 0;
    std::memmove(State->Output.data(), State->Output.data() + (State->Cursor.Filled - Kept), Kept);
    State->Cursor.Filled = Kept;
  }
  State->Decode();
  if (State->Error) return nullptr;
  // Rows beyond the end of the codes read as zero.
  const auto Wanted = static_cast<std::size_t>(State->ByteCount);
  if (State->Cursor.Filled < Wanted)
    std::fill(State->Output.begin() + static_cast<std::ptrdiff_t>(State->Cursor.Filled),
              State->Output.begin() + static_cast<std::ptrdiff_t>(Wanted), std::uint8_t{0});
  return State->Output.data();
}

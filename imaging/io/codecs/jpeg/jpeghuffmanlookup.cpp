// Building the lookups of a JPEG Huffman table.
#include "jpeghuffmanlookup.h"

namespace {

constexpr int LongestCode = 16;

// The value that Size extra bits Bits stand for, 0 for no bits.
std::int32_t ExtendValue(std::uint32_t Bits, int Size) {
  return Size == 0 ? 0 : JpegExtendValue(Bits, static_cast<std::uint32_t>(Size));
}

// The Count bits of Prefix that follow its first Used bits.
std::uint32_t BitsAfter(std::uint32_t Prefix, int Used, int Count) {
  // Used + Count must not exceed JpegLookupBits, or the shift goes negative; the builders test the
  // fit before they call this. With Used 3 and Count 2, the shift is 7 and the mask 3.
  return (Prefix >> (JpegLookupBits - Used - Count)) & ((1u << Count) - 1);
}

std::uint32_t ValueField(std::int32_t Value) {
  // Narrowing to 16 bits first keeps the sign of a negative value; the low half stays free for
  // lengths and flags. -2 becomes 0xFFFE0000.
  return static_cast<std::uint32_t>(static_cast<std::uint16_t>(Value)) << 16;
}

}  // namespace

// Codes are numbered canonically: consecutive within a length, doubled on the step to the next.
// One code of length 2 and two of length 3 give 00, then 010 and 011, so FFirstCode[3] is 2,
// FLastCode[3] 3 and FFirstSymbol[3] 1.
bool TJpegHuffmanCodes::Build(const std::uint8_t (&Bits)[17], const std::uint8_t (&Symbols)[256]) {
  std::int32_t Count = 0;
  std::int32_t Code = 0;
  for (int Length = 1; Length <= LongestCode; ++Length) {
    FFirstCode[Length] = Code;
    FFirstSymbol[Length] = Count;
    Count += Bits[Length];
    if (Count > 256) return false;
    Code += Bits[Length];
    // The next free code must still have this length: all ones is no code.
    if (Code >= (1 << Length)) return false;
    FLastCode[Length] = Bits[Length] != 0 ? Code - 1 : -1;
    Code <<= 1;
  }
  for (std::int32_t Index = 0; Index < Count; ++Index) FSymbols[Index] = Symbols[Index];
  // Needs the ranges and symbols above, since Decode reads them.
  for (std::uint32_t Prefix = 0; Prefix < JpegLookupSize; ++Prefix) {
    std::uint8_t Symbol = 0;
    const int Length = Decode(Prefix << (LongestCode - JpegLookupBits), Symbol);
    // The four bits below the prefix are padding zeros, so a match longer than the prefix proves
    // nothing and is stored as 0. Real entries are nonzero even for symbol 0, as their length is
    // at least 1.
    FPrefixes[Prefix] = Length != 0 && Length <= JpegLookupBits ? static_cast<std::uint16_t>(Length << 8 | Symbol) : 0;
  }
  return true;
}

// Next must hold nothing above its low 16 bits, or no range would match.
int TJpegHuffmanCodes::Decode(std::uint32_t Next, std::uint8_t& Symbol) const {
  for (int Length = 1; Length <= LongestCode; ++Length) {
    const auto Code = static_cast<std::int32_t>(Next >> (LongestCode - Length));
    if (FLastCode[Length] >= 0 && Code >= FFirstCode[Length] && Code <= FLastCode[Length]) {
      Symbol = FSymbols[static_cast<std::size_t>(FFirstSymbol[Length] + Code - FFirstCode[Length])];
      return Length;
    }
  }
  return 0;
}

bool TJpegDcLookup::Build(const TJpegHuffmanCodes& Codes) {
  for (std::uint32_t Prefix = 0; Prefix < JpegLookupSize; ++Prefix) {
    std::uint8_t Size = 0;
    const int Length = Codes.DecodePrefix(Prefix, Size);
    // A difference of more than 15 bits is no DC difference.
    if (Size > 15) return false;
    if (Length == 0 || Length + Size > JpegLookupBits) {
      Entries[Prefix] = 0;
      continue;
    }
    // A 3-bit code with Size 2 and extra bits 01 stands for -2 and takes 5 bits: 0xFFFE0005.
    Entries[Prefix] =
        ValueField(ExtendValue(BitsAfter(Prefix, Length, Size), Size)) | static_cast<std::uint32_t>(Length + Size);
  }
  return true;
}

bool TJpegAcLookup::Build(const TJpegHuffmanCodes& Codes) {
  for (std::uint32_t Prefix = 0; Prefix < JpegLookupSize; ++Prefix) {
    std::uint8_t Symbol = 0;
    const int Length = Codes.DecodePrefix(Prefix, Symbol);
    const int Run = Symbol >> 4;
    const int Size = Symbol & 15;
    if (Length == 0 || Length + Size > JpegLookupBits) {
      Entries[Prefix] = 0;
      continue;
    }
    std::uint32_t Entry = static_cast<std::uint32_t>(Length + Size) | static_cast<std::uint32_t>(Run) << 5;
    if (Size != 0) {
      Entry |= ValueField(ExtendValue(BitsAfter(Prefix, Length, Size), Size));
    } else {
      // With no value bits, a run other than 15 ends the block.
      Entry |= Run == 15 ? SixteenZeros : EndOfBlock;
    }
    Entries[Prefix] = Entry;
  }
  return true;
}

bool TJpegAcSkipLookup::Build(const TJpegHuffmanCodes& Codes) {
  for (std::uint32_t Prefix = 0; Prefix < JpegLookupSize; ++Prefix) {
    std::uint32_t Used = 0;
    std::uint32_t Moved = 0;
    std::uint32_t Entry = 0;
    for (int Count = 0;; ++Count) {
      std::uint8_t Symbol = 0;
      // Moves the unread bits to the top; the zeros that fill in below may complete a false code,
      // which the length test rejects.
      const std::uint32_t Rest = (Prefix << Used) & (JpegLookupSize - 1);
      const int Length = Codes.DecodePrefix(Rest, Symbol);
      const int Size = Symbol & 15;
      // Only bits of this prefix count: the code and its value must lie in it.
      if (Length == 0 || Used + static_cast<std::uint32_t>(Length + Size) > JpegLookupBits) break;
      const bool Ends = Size == 0 && (Symbol >> 4) != 15;
      // A value moves past its zeros and itself: run 2 moves 3.
      const std::uint32_t Move = Ends ? 0 : Size == 0 ? 16 : static_cast<std::uint32_t>(Symbol >> 4) + 1;
      // Each symbol takes at least one bit, so the loop ends; at most 12 symbols of 16 move 192,
      // which fits the 8-bit field.
      Used += static_cast<std::uint32_t>(Length + Size);
      Moved += Move;
      if (Count == 0) Entry |= Used << 13 | Move << 18 | (Ends ? FirstEnds : 0);
      if (Ends) {
        Entry |= GroupEnds;
        break;
      }
    }
    // A 3-bit symbol moving 1, then a 4-bit end of block, gives 7 bits used and a move of 1.
    Entries[Prefix] = Entry | Used | Moved << 4;
  }
  return true;
}

// The T.4 code tables of both colours and the two-dimensional mode codes,
// with the bit reading and changing-element search that coders share.
#include "ccittcodes.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string_view>

namespace {

// Turns text of 0 and 1 into a right-aligned number. Length has to be kept beside it because
// leading zeros vanish in the number: 0011 gives Bits 3 and Length 4, while 11 gives Bits 3 and
// Length 2.
constexpr TCcittCode Code(std::string_view Bits) {
  TCcittCode Result;
  Result.Length = static_cast<std::uint8_t>(Bits.size());
  for (const char Bit : Bits) Result.Bits = (Result.Bits << 1) | (Bit == '1' ? 1u : 0u);
  return Result;
}

// Terminating codes of runs 0-63, makeup codes of 64..1728.
constexpr std::string_view WhiteCodes[] = {
    "00110101",  "000111",    "0111",      "1000",      "1011",      "1100",      "1110",      "1111",      "10011",
    "10100",     "00111",     "01000",     "001000",    "000011",    "110100",    "110101",    "101010",    "101011",
    "0100111",   "0001100",   "0001000",   "0010111",   "0000011",   "0000100",   "0101000",   "0101011",   "0010011",
    "0100100",   "0011000",   "00000010",  "00000011",  "00011010",  "00011011",  "00010010",  "00010011",  "00010100",
    "00010101",  "00010110",  "00010111",  "00101000",  "00101001",  "00101010",  "00101011",  "00101100",  "00101101",
    "00000100",  "00000101",  "00001010",  "00001011",  "01010010",  "01010011",  "01010100",  "01010101",  "00100100",
    "00100101",  "01011000",  "01011001",  "01011010",  "01011011",  "01001010",  "01001011",  "00110010",  "00110011",
    "00110100",  "11011",     "10010",     "010111",    "0110111",   "00110110",  "00110111",  "01100100",  "01100101",
    "01101000",  "01100111",  "011001100", "011001101", "011010010", "011010011", "011010100", "011010101", "011010110",
    "011010111", "011011000", "011011001", "011011010", "011011011", "010011000", "010011001", "010011010", "011000",
    "010011011"};

// The place in the list is the meaning: entries 0 to 63 are the runs of that length, and entry 64
// starts the makeup codes with 64. Inserting or moving a string changes the run of those behind
// it.
constexpr std::string_view BlackCodes[] = {"0000110111",
                                           "010",
                                           "11",
                                           "10",
                                           "011",
                                           "0011",
                                           "0010",
                                           "00011",
                                           "000101",
                                           "000100",
                                           "0000100",
                                           "0000101",
                                           "0000111",
                                           "00000100",
                                           "00000111",
                                           "000011000",
                                           "0000010111",
                                           "0000011000",
                                           "0000001000",
                                           "00001100111",
                                           "00001101000",
                                           "00001101100",
                                           "00000110111",
                                           "00000101000",
                                           "00000010111",
                                           "00000011000",
                                           "000011001010",
                                           "000011001011",
                                           "000011001100",
                                           "000011001101",
                                           "000001101000",
                                           "000001101001",
                                           "000001101010",
                                           "000001101011",
                                           "000011010010",
                                           "000011010011",
                                           "000011010100",
                                           "000011010101",
                                           "000011010110",
                                           "000011010111",
                                           "000001101100",
                                           "000001101101",
                                           "000011011010",
                                           "000011011011",
                                           "000001010100",
                                           "000001010101",
                                           "000001010110",
                                           "000001010111",
                                           "000001100100",
                                           "000001100101",
                                           "000001010010",
                                           "000001010011",
                                           "000000100100",
                                           "000000110111",
                                           "000000111000",
                                           "000000100111",
                                           "000000101000",
                                           "000001011000",
                                           "000001011001",
                                           "000000101011",
                                           "000000101100",
                                           "000001011010",
                                           "000001100110",
                                           "000001100111",
                                           "0000001111",
                                           "000011001000",
                                           "000011001001",
                                           "000001011011",
                                           "000000110011",
                                           "000000110100",
                                           "000000110101",
                                           "0000001101100",
                                           "0000001101101",
                                           "0000001001010",
                                           "0000001001011",
                                           "0000001001100",
                                           "0000001001101",
                                           "0000001110010",
                                           "0000001110011",
                                           "0000001110100",
                                           "0000001110101",
                                           "0000001110110",
                                           "0000001110111",
                                           "0000001010010",
                                           "0000001010011",
                                           "0000001010100",
                                           "0000001010101",
                                           "0000001011010",
                                           "0000001011011",
                                           "0000001100100",
                                           "0000001100101"};

// Makeup codes of 1792..2560, the same for both colours.
constexpr std::string_view ExtendedMakeupCodes[] = {
    "00000001000",  "00000001100",  "00000001101",  "000000010010", "000000010011", "000000010100", "000000010101",
    "000000010110", "000000010111", "000000011100", "000000011101", "000000011110", "000000011111"};

// BuildCodeTable numbers the entries by counting, and CcittRunOf turns those numbers back into
// runs, so a lost or doubled string would shift the codes after it. These checks stop the build in
// that case.
static_assert(std::size(WhiteCodes) == CcittFirstExtendedMakeup);
static_assert(std::size(BlackCodes) == CcittFirstExtendedMakeup);
static_assert(std::size(ExtendedMakeupCodes) == CcittEolEntry - CcittFirstExtendedMakeup);

// Lays out one colour's table: its own 91 codes, the 13 shared makeup codes, the end of line, and
// then the codes of zeros closed by a 1. CcittRunOf depends on exactly this order.
constexpr std::array<TCcittCode, CcittCodeCount> BuildCodeTable(
    const std::string_view (&Runs)[CcittFirstExtendedMakeup]) {
  std::array<TCcittCode, CcittCodeCount> Table{};
  std::int32_t Entry = 0;
  for (const std::string_view Bits : Runs) Table[static_cast<std::size_t>(Entry++)] = Code(Bits);
  for (const std::string_view Bits : ExtendedMakeupCodes) Table[static_cast<std::size_t>(Entry++)] = Code(Bits);
  // Both loops have run on the same counter, so Entry equals CcittEolEntry here. Lengths 9 to 11
  // therefore land on the 3 entries behind it, and lengths 13 to 32 on the 20 entries after those.
  // Each of these codes has the value 1 and differs from the others only in its length.
  Table[CcittEolEntry] = CcittEolCode;
  // Codes that are only skipped: 8, 9 and 10 zeros, then a 1.
  for (std::uint8_t Length = 9; Length <= 11; ++Length)
    Table[static_cast<std::size_t>(Entry + Length - 8)] = {Length, 1};
  // EOL codes after fill bits: 12 to 31 zeros, then a 1.
  for (std::uint8_t Length = 13; Length <= 32; ++Length)
    Table[static_cast<std::size_t>(Entry + Length - 9)] = {Length, 1};
  return Table;
}

// Both tables are built at compile time and are alike from the extended makeup codes on.
constexpr std::array<TCcittCode, CcittCodeCount> WhiteTable = BuildCodeTable(WhiteCodes);
constexpr std::array<TCcittCode, CcittCodeCount> BlackTable = BuildCodeTable(BlackCodes);

// Indexed by TCcittMode, so the order of the codes has to follow that of the enumeration. No code
// may exceed 12 bits, the width of the index in BuildModeTable.
constexpr std::array<TCcittCode, cmCount> ModeCodes = {
    Code("000000000000"), Code("0001"),    Code("001"),        Code("0000010"),
    Code("000010"),       Code("010"),     Code("1"),          Code("011"),
    Code("000011"),       Code("0000011"), Code("0000001111"), Code("000000001111"),
    Code("000000000001")};

// The mode of every 12-bit start of the bits, matched in the modes' order.
constexpr std::array<std::uint8_t, 4096> BuildModeTable() {
  std::array<std::uint8_t, 4096> Table{};
  for (std::uint32_t Bits = 0; Bits < Table.size(); ++Bits) {
    std::uint8_t Found = cmNone;
    for (std::uint8_t Mode = cmNone; Mode < cmCount; ++Mode) {
      const TCcittCode& Code = ModeCodes[Mode];
      // Compares only as many leading bits as the code has. The code 011 thus claims the 512
      // starts from 0x600 to 0x7FF, and the code 1 claims the upper half of the table, so that a
      // later lookup needs no loop.
      if ((Bits >> (12 - Code.Length)) == Code.Bits) {
        Found = Mode;
        break;
      }
    }
    Table[Bits] = Found;
  }
  return Table;
}

constexpr std::array<std::uint8_t, 4096> ModeTable = BuildModeTable();

constexpr std::array<std::uint8_t, 256> BuildReversedBytes() {
  std::array<std::uint8_t, 256> Table{};
  for (std::uint32_t Value = 0; Value < 256; ++Value) {
    std::uint32_t Reversed = 0;
    // Bit 0 goes to bit 7 and so on: 0x13, binary 00010011, becomes 0xC8, binary 11001000.
    for (std::uint32_t Bit = 0; Bit < 8; ++Bit) Reversed |= ((Value >> Bit) & 1u) << (7 - Bit);
    Table[Value] = static_cast<std::uint8_t>(Reversed);
  }
  return Table;
}

constexpr std::array<std::uint8_t, 256> ReversedBytes = BuildReversedBytes();

}  // namespace

// Entry is used as an index without a check and must be below CcittCodeCount. The reference points
// into a constant table and stays valid for the whole run of the program.
const TCcittCode& CcittCodeOf(TCcittColour Colour, std::int32_t Entry) {
  return (Colour == ccWhite ? WhiteTable : BlackTable)[static_cast<std::size_t>(Entry)];
}

// The reverse of the table layout: an entry number gives its run in pixels, or a marker for codes
// that are no runs.
std::int32_t CcittRunOf(std::int32_t Entry) {
  if (Entry < CcittFirstMakeup) return Entry;
  // The first makeup entry gives 64 and the last one before the extended codes, entry 90, gives 27
  // * 64 = 1728.
  if (Entry < CcittFirstExtendedMakeup) return (Entry - CcittFirstMakeup + 1) * 64;
  // Continues in steps of 64: entry 91 gives 1792 and entry 103 gives 2560.
  if (Entry < CcittEolEntry) return 1792 + (Entry - CcittFirstExtendedMakeup) * 64;
  if (Entry == CcittEolEntry) return CcittRunEndOfLine;
  // The 3 entries behind the end of line are the short codes of zeros that are skipped; those
  // after them are ends of line with fill bits, and count as the plain one does.
  return Entry <= CcittEolEntry + 3 ? CcittRunIgnored : CcittRunEndOfLine;
}

const TCcittCode& CcittModeCode(TCcittMode Mode) { return ModeCodes[Mode]; }

// Expects the next unread bit at the top of the 32, as FetchByBytes delivers it; the upper 12 bits
// are the table index.
TCcittMode CcittModeAt(std::uint32_t Bits) { return static_cast<TCcittMode>(ModeTable[Bits >> 20]); }

std::uint8_t ReversedCcittByte(std::uint8_t Byte) { return ReversedBytes[Byte]; }

// Joins the four bytes from the one that holds Position and shifts the bits already used out at
// the top. Up to 7 low bits of the answer are zeros that were never read, so 25 bits can be relied
// on. For Position 13 the bytes 1 to 4 are joined and shifted by 5, leaving 27 real bits.
std::uint32_t TCcittBitSource::FetchByBytes(std::int64_t Position) const {
  const auto First = static_cast<std::uint64_t>(Position) / 8;
  std::uint32_t Bits = 0;
  for (std::uint64_t Index = First; Index < First + 4; ++Index) {
    // Bytes behind the end of the data count as zero, so a fetch near the end needs no check by
    // the caller.
    std::uint8_t Byte = Index < FData.size() ? FData[static_cast<std::size_t>(Index)] : 0;
    // Reversed within each byte before joining, so the code above this works in a single bit
    // order.
    if (FReversed) Byte = ReversedBytes[Byte];
    Bits = (Bits << 8) | Byte;
  }
  return Bits << (Position & 7);
}

// Answers the first pixel at or after From that has the value Bit, or Width when there is none.
// The leftmost pixel is the top bit of its byte.
std::int32_t FindCcittBit(const std::uint8_t* Row, std::int64_t From, std::int32_t Width, std::uint32_t Bit) {
  const std::int64_t X = From < 0 ? 0 : From;
  // Also catches a width of 0, for which Width - 1 below would not give a usable last byte.
  if (X >= Width) return Width;
  // The bytes are turned so that the pixel sought is a 1 bit; the bits
  // before X in its byte are masked off.
  const std::uint8_t Flip = Bit != 0 ? 0x00 : 0xFF;
  const std::size_t Last = static_cast<std::size_t>(Width - 1) >> 3;
  std::size_t Index = static_cast<std::size_t>(X >> 3);
  // For X = 10 this looks at byte 1 with the mask 0x3F, so that pixels 8 and 9 cannot be found.
  std::uint32_t Byte = (Row[Index] ^ Flip) & (0xFFu >> (X & 7));
  while (Byte == 0) {
    if (++Index > Last) return Width;
    // Long runs are passed eight bytes at a time.
    const std::uint64_t Skipped = Flip * 0x0101010101010101ULL;
    // The bound keeps the eight bytes read inside the row. All bytes of Skipped are equal, so the
    // comparison does not depend on the byte order of the machine.
    while (Index + 8 <= Last + 1) {
      std::uint64_t Word;
      std::memcpy(&Word, Row + Index, sizeof Word);
      // The sought pixel is within these eight bytes; the outer loop then finds its byte one at a
      // time.
      if (Word != Skipped) break;
      Index += 8;
    }
    // The jumps can end exactly behind the last byte, which must not be read.
    if (Index > Last) return Width;
    Byte = Row[Index] ^ Flip;
  }
  // Bits past the row's last pixel are no pixels.
  const auto Found = static_cast<std::int64_t>(Index * 8) + std::countl_zero(static_cast<std::uint8_t>(Byte));
  // With a width of 10, a match in the padding at bit 13 is answered as 10, the same as no match.
  return static_cast<std::int32_t>(std::min<std::int64_t>(Found, Width));
}

// Lists in rising order the pixels at which the colour changes, followed by three entries of
// Width. The row is taken to be preceded by white, so a row that begins black has its first change
// at 0.
void FindCcittChanges(const std::uint8_t* Row, std::int32_t Width, std::uint32_t BlackBit,
                      std::vector<std::int32_t>& Changes) {
  const std::size_t Bytes = CcittRowBytes(Width);
  // A change at every bit of the words read, and the three ends.
  const std::size_t Room = (Bytes + 3) / 4 * 32 + 3;
  // The vector only grows, so one that is passed in again for the next row keeps its memory. Its
  // size says nothing about the number of changes; the list ends at the first entry equal to
  // Width.
  if (Changes.size() < Room) Changes.resize(Room);
  std::int32_t* const First = Changes.data();
  std::int32_t* Out = First;
  // Read 32 pixels at a time, turned so that black is 1; a bit that differs
  // from the one before it is a change.
  const std::uint32_t Turn = BlackBit != 0 ? 0u : ~0u;
  // The last pixel of the word before, 1 for black. It carries the comparison across word borders.
  std::uint32_t Before = 0;
  for (std::size_t At = 0; At < Bytes; At += 4) {
    std::uint32_t Word = 0;
    // With fewer than 8 bytes left, the eight-byte read would pass the end of the row.
    if (Bytes - At >= 8) {
      // Runs of the colour before are passed eight bytes at a time: their
      // bytes read the same in either order.
      const std::uint64_t Run = (Before != 0 ? ~std::uint64_t{0} : 0) ^ (std::uint64_t{Turn} << 32 | Turn);
      std::uint64_t Eight;
      std::memcpy(&Eight, Row + At, sizeof Eight);
      if (Eight == Run) {
        // Together with the step of the loop this advances 8 bytes. Before stays as it is, because
        // the bytes passed all have that colour.
        At += 4;
        continue;
      }
    }
    if (Bytes - At >= 4) {
      // Put together byte by byte so that the leftmost pixel is the top bit on any machine.
      Word = (std::uint32_t{Row[At]} << 24) | (std::uint32_t{Row[At + 1]} << 16) | (std::uint32_t{Row[At + 2]} << 8) |
             Row[At + 3];
    } else {
      // The 1 to 3 last bytes fill the word from the top and leave zeros below. When black is 0
      // the turn makes these zeros black, which can add a change behind the row; the trimming at
      // the end takes it off again.
      for (std::size_t Index = At; Index < Bytes; ++Index) Word |= std::uint32_t{Row[Index]} << (24 - 8 * (Index - At));
    }
    Word ^= Turn;
    // Each pixel is compared with its left neighbour, the topmost one with Before. A word starting
    // 0110 and going on with zeros gives 0101, so the changes are at 1, where black begins, and at
    // 3, where it ends.
    std::uint32_t Differs = Word ^ ((Word >> 1) | (Before << 31));
    Before = Word & 1u;
    while (Differs != 0) {
      const int Bit = std::countl_zero(Differs);
      *Out++ = static_cast<std::int32_t>(At * 8) + Bit;
      // Clears the change just stored, so the next count of leading zeros finds the following one.
      Differs ^= 0x80000000u >> Bit;
    }
  }
  // Bits past the row's last pixel are no pixels.
  while (Out != First && Out[-1] >= Width) --Out;
  // The room reserved above includes these three, so they fit even when every bit read was a
  // change. A row without changes consists of them alone.
  Out[0] = Out[1] = Out[2] = Width;
}

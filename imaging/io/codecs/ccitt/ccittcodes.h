// The fax code tables and the pieces that the CCITT decoders and encoders
// share: reading bits in either fill order, looking codes up, and finding
// changing elements on a row.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

enum TCcittColour : std::uint8_t { ccWhite = 0, ccBlack = 1 };

constexpr TCcittColour OtherColour(TCcittColour Colour) { return Colour == ccWhite ? ccBlack : ccWhite; }

// One code, its bits in the low Length bits of Bits.
struct TCcittCode {
  std::uint8_t Length = 0;
  std::uint32_t Bits = 0;
};

// Entries of a colour's code table: 0-63 terminating codes of runs 0-63,
// 64-90 makeup codes of 64..1728, 91-103 the extended makeup codes of
// 1792..2560, 104 EOL, 105-107 codes that are skipped, 108-127 EOL codes
// after 12 to 31 fill bits.
constexpr std::int32_t CcittCodeCount = 128;
constexpr std::int32_t CcittFirstMakeup = 64;
constexpr std::int32_t CcittFirstExtendedMakeup = 91;
constexpr std::int32_t CcittEolEntry = 104;
constexpr std::int32_t CcittLastEntry = 127;
// Bytes of a row of Width pixels, one bit each.
constexpr std::size_t CcittRowBytes(std::int32_t Width) { return (static_cast<std::size_t>(Width) + 7) / 8; }

// What a lookup answers when the bits match no code.
constexpr std::int32_t CcittNoCode = 128;
// Runs of entries that are no runs.
constexpr std::int32_t CcittRunEndOfLine = -3;
constexpr std::int32_t CcittRunIgnored = -1;
constexpr std::int32_t CcittLongestRunCode = 2560;
constexpr TCcittCode CcittEolCode{12, 1};

const TCcittCode& CcittCodeOf(TCcittColour Colour, std::int32_t Entry);
// The run an entry stands for, or one of the negative kinds above.
std::int32_t CcittRunOf(std::int32_t Entry);

// Two-dimensional mode codes, matched in this order (the first match wins).
enum TCcittMode : std::uint8_t {
  cmNone,
  cmPass,
  cmHorizontal,
  cmVerticalL3,
  cmVerticalL2,
  cmVerticalL1,
  cmVertical0,
  cmVerticalR1,
  cmVerticalR2,
  cmVerticalR3,
  cmUncompressed,
  cmUncompressed1D,
  cmEndOfLine,
  cmCount
};
const TCcittCode& CcittModeCode(TCcittMode Mode);
// The mode whose code starts Bits (the first bit in the most significant
// place), cmNone when none does; no mode code is longer than 12 bits.
TCcittMode CcittModeAt(std::uint32_t Bits);

// The bits of a strip, read 32 at a time from the byte that holds a bit
// position. Bytes past the end read as zeros.
class TCcittBitSource {
 public:
  TCcittBitSource(std::span<const std::uint8_t> Data, std::int32_t FillOrder)
      : FData(Data), FReversed(FillOrder == 2) {}
  bool AtEnd(std::int64_t Position) const { return static_cast<std::uint64_t>(Position) / 8 >= FData.size(); }
  // The 32 bits from Position on (the first in the most significant place),
  // with zeros in place of the bits of a fifth byte. Inline: the decoders
  // ask for every code.
  std::uint32_t Fetch(std::int64_t Position) const {
    const auto First = static_cast<std::uint64_t>(Position) / 8;
    if (FReversed || First + 4 > FData.size()) return FetchByBytes(Position);
    const std::uint8_t* Bytes = FData.data() + First;
    const std::uint32_t Bits =
        (std::uint32_t{Bytes[0]} << 24) | (std::uint32_t{Bytes[1]} << 16) | (std::uint32_t{Bytes[2]} << 8) | Bytes[3];
    return Bits << (Position & 7);
  }
  std::uint32_t Bit(std::int64_t Position) const { return Fetch(Position) >> 31; }

 private:
  // Fetch byte by byte: near the end of the data, or in either bit order.
  std::uint32_t FetchByBytes(std::int64_t Position) const;

  std::span<const std::uint8_t> FData;
  bool FReversed;
};

// The table entry of the code of Colour at Position: CcittLastEntry at the
// end of the data, CcittNoCode when 32 bits make no code.
std::int32_t DecodeCcittCode(TCcittColour Colour, const TCcittBitSource& Source, std::int64_t Position);

std::uint8_t ReversedCcittByte(std::uint8_t Byte);

// Row bits, most significant first; Black is the bit value of black pixels
// (0 in decoded rows, 1 in rows to encode).
// The first pixel at or after From (from 0 on) whose bit is Bit, or Width.
std::int32_t FindCcittBit(const std::uint8_t* Row, std::int64_t From, std::int32_t Width, std::uint32_t Bit);

// Changing elements of the two-dimensional codes: the pixels whose colour
// differs from the pixel before (pixels before the row are white). They
// alternate, the first (index 0) being a change to black. A row's changes
// are found once, so that its codes do not search its bits again and again.
//
// The changes of Row, in order, then Width three times, which ends every
// search. Changes is room kept from row to row: it only grows.
void FindCcittChanges(const std::uint8_t* Row, std::int32_t Width, std::uint32_t BlackBit,
                      std::vector<std::int32_t>& Changes);

// With a0 and the colour at a0, b1 is the first change on the reference row
// after a0 to the other colour, b2 the change after b1; Width when there is
// none.
struct TCcittChanges {
  std::int32_t B1 = 0;
  std::int32_t B2 = 0;
};
// b1 and b2 from the reference row's changes. Cursor, 0 at a row's start,
// keeps where the last search of the row stopped: a0 mostly moves on, so a
// search goes a few changes forward (or back) from there.
inline TCcittChanges CcittReferenceChanges(const std::vector<std::int32_t>& Changes, std::int64_t A0,
                                           TCcittColour Colour, std::int32_t Width, std::size_t& Cursor) {
  const std::int64_t Start = A0 + 1 < 0 ? 0 : (A0 + 1 > Width ? Width : A0 + 1);
  std::size_t At = Cursor;
  while (At > 0 && Changes[At - 1] >= Start) --At;
  while (Changes[At] < Start) ++At;
  Cursor = At;
  // Changes to black have even indexes: one to the other colour of white is one.
  if ((At & 1u) != (Colour == ccWhite ? 0u : 1u)) ++At;
  return {Changes[At], Changes[At + 1]};
}

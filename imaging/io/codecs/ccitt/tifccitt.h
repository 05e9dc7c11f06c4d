// CCITT fax coding of bilevel rows (ITU-T T.4 and T.6): modified Huffman
// run lengths, Group 3 one- and two-dimensional coding and Group 4 coding,
// in either bit order. Used by the TIFF reader and writer, and by the page
// writers that embed fax-coded data.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "ieabortflag.h"

class TStream;

// The decode trees are built once for the whole library and only read
// afterwards; a decoder that runs without them finds no code and leaves its
// rows white.
void InitCcittTables();
void DoneCcittTables();

// Decoders. Row holds (Width + 7) / 8 bytes, most significant bit first,
// 1 = white and 0 = black; every row starts white. FillOrder 2 means each
// byte of Data holds its first bit in the least significant place. Bit
// positions count from the first bit of Data. None of them fails: patterns
// that are no code are skipped, runs are clipped to the row, and data that
// ends in the middle of a row leaves the rest of it white.

// One Group 3 row in one dimension from BitPosition on; leading EOL codes
// (with any fill bits before them) are skipped. Returns the position after
// the row.
std::int64_t DecodeCcittG3Row1D(std::uint8_t* Row, std::span<const std::uint8_t> Data, std::int32_t FillOrder,
                                std::int64_t BitPosition, std::int32_t Width);
// One modified Huffman row (TIFF compression 2) from the first bit of Data;
// the bytes it took, its last byte counted whole.
std::size_t DecodeCcittRleRow(std::uint8_t* Row, std::span<const std::uint8_t> Data, std::int32_t FillOrder,
                              std::int32_t Width);
// One two-dimensional row (Group 3 with EOL codes, or Group 4) against
// ReferenceRow, which then holds the decoded row. ReferenceChanges is room
// for the reference row's changing elements, kept from row to row. Returns
// the position after the row.
std::int64_t DecodeCcitt2DRow(std::uint8_t* Row, std::span<const std::uint8_t> Data, bool Group3Mode,
                              std::int32_t FillOrder, std::int64_t BitPosition, std::uint8_t* ReferenceRow,
                              std::vector<std::int32_t>& ReferenceChanges, std::int32_t Width);

// What an encoder carries from one row of a strip to the next: the bits that
// do not yet fill a byte and, for the two-dimensional coders, the previous
// row with its changing elements. A flush empties it, so the next strip
// starts afresh.
struct TCcittEncoderState {
  std::int32_t PendingBits = 0;
  // The pending bits, first bit in the most significant place.
  std::uint8_t PendingByte = 0;
  std::vector<std::uint8_t> ReferenceRow;
  std::vector<std::int32_t> ReferenceChanges;
  // Room for a row's coded bytes and changing elements, kept from row to row.
  std::vector<std::uint8_t> Coded;
  std::vector<std::int32_t> RowChanges;
};

// Encoders. Row holds (Width + 7) / 8 bytes, most significant bit first,
// 0 = white and 1 = black. A null Row ends the strip: the coder writes what
// it still holds, padded with zero bits to a whole byte. Only short writes
// fail, through Aborting.

// One modified Huffman row padded to a whole byte: no EOL.
void EncodeCcittRleRow(const std::uint8_t* Row, std::int32_t Width, TStream& Stream, std::int32_t FillOrder,
                       TIEAbortFlag& Aborting);
// Group 3 one-dimensional rows: an EOL code, then the run lengths, without
// byte alignment between rows.
void EncodeCcittG3Row1D(const std::uint8_t* Row, std::int32_t Width, TStream& Stream, std::int32_t FillOrder,
                        TIEAbortFlag& Aborting, TCcittEncoderState& State);
// Group 3 two-dimensional rows: each row after an EOL code, the first of a
// strip in one dimension (tag bit 1), the others against the row before
// (tag bit 0); the strip ends with one more EOL.
void EncodeCcittG3Row2D(const std::uint8_t* Row, std::int32_t Width, TStream& Stream, std::int32_t FillOrder,
                        TIEAbortFlag& Aborting, TCcittEncoderState& State);
// Group 4 rows, each against the row before (the first against a white
// row); the strip ends with two EOL codes.
void EncodeCcittG4Row(const std::uint8_t* Row, std::int32_t Width, TStream& Stream, std::int32_t FillOrder,
                      TIEAbortFlag& Aborting, TCcittEncoderState& State);

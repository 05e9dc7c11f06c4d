// Run-length coding in the form that the PostScript and PDF RunLengthDecode
// filter reads.
#pragma once

#include <cstdint>

// Encodes Count bytes of Src into Dst: a run of 2 to 128 equal bytes as the
// length byte 257 - run and the byte; other bytes as literals of up to 128
// (the length byte literal length - 1, then the bytes), a literal stopping
// before a byte equal to its predecessor; then the end byte 128. Answers the
// bytes written, which are at most 2 x Count + 1.
std::int32_t RunLengthEncode(const std::uint8_t* Src, std::int32_t Count, std::uint8_t* Dst);

// Gathering, from every scan of a progressive Huffman-coded JPEG image, only
// the coefficients that its picture at an eighth of the size is made of: the
// DC term of every block and, for a component whose blocks become two by two
// samples, the AC terms that reach those samples. The AC scans of components
// that need their DC terms alone are passed by their markers, not decoded.
// Those of the others are decoded, keeping of a block the terms that count
// and which of its coefficients are not zero, what a refinement scan's codes
// depend on. A block costs a few bytes, not the 128 of all its coefficients,
// and nothing is held for blocks whose AC terms are all zero.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ieabortflag.h"
#include "jpegbridge.h"

class TJpegScanBytes;

// The AC terms of a block that a two-by-two inverse transform uses: those of
// rows and columns 0, 1, 3, 5 and 7.
constexpr std::size_t JpegTwoByTwoTerms = 24;

// The slot among those terms of the coefficient at Position (row * 8 +
// column), or -1 for a coefficient the transform does not use.
int JpegTwoByTwoSlot(int Position);

struct TJpegTwoByTwoTerms {
  // A bit for each coefficient of the block (by row * 8 + column) that is not zero.
  std::uint64_t Nonzero = 0;
  std::array<std::int16_t, JpegTwoByTwoTerms> Values{};
};

// The terms kept of one component of the frame, a block each, row by row.
struct TJpegKeptTerms {
  bool TwoByTwo = false;
  std::size_t BlocksAcross = 0;
  std::size_t BlocksDown = 0;
  std::vector<std::int16_t> Dc;
  // Of a two-by-two component: 0 for a block whose AC coefficients are all
  // zero, else 1 + the index of its terms in Ac.
  std::vector<std::uint32_t> AcOf;
  std::vector<TJpegTwoByTwoTerms> Ac;
};

// The most bytes that the terms gathered of Info's frame can take.
std::uint64_t JpegKeptTermsBytes(j_decompress_ptr Info);

enum TJpegGatherOutcome : std::uint8_t { jgoGathered, jgoDeclined, jgoAborted };

// Walks the scans of Info's progressive Huffman-coded frame, whose first scan
// header the library has read and whose coded data Bytes holds from there on,
// up to the end of the image, into Kept (a component of the frame each; those
// whose DCT_scaled_size is 2 are two by two). Declines anything that the
// library would not decode the same way without a warning: a progression out
// of order, a table or marker it refuses, damaged data, coefficients it
// would leave to be estimated.
TJpegGatherOutcome GatherJpegProgressiveTerms(j_decompress_ptr Info, TJpegScanBytes& Bytes,
                                              std::vector<TJpegKeptTerms>& Kept, const TIEAbortFlag& Aborting);

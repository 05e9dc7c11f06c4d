// Counting the entropy-coded bytes that a JPEG stream's scans hold, without
// decoding them: what bounds the blocks the scans can code, whatever else the
// file carries (comments, application data, bytes after its end).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class TStream;

// One scan as the walk found it: its coded bytes and, for every scan after
// the first (whose header the decoder has read), what its header says.
struct TJpegScanRecord {
  std::uint64_t CodedBytes = 0;
  bool HeaderRead = false;
  int Components = 0;
  std::array<std::uint8_t, 4> ComponentIds{};
  int Ss = 0;  // the band of coefficients
  int Se = 0;
  int Ah = 0;  // not 0 in a refinement scan
};

// The entropy-coded bytes of each scan from the start of a scan's coded data
// on, a count a scan, for at most MaxScans scans and until Enough are counted
// in all: Pending (bytes a decoder read ahead of the stream, the first of them
// the scan's), then Stream from its position, which is restored; Stream may be
// nullptr. A stuffed FF 00 is one byte; fill bytes, restart markers and marker
// segments are none. The walk passes the segments a decoder passes between
// scans and stops at the end of image, at a marker no decoder reads there, at
// the end of the data, or at the start of scan MaxScans + 1.
std::vector<TJpegScanRecord> CountJpegScanData(const std::uint8_t* Pending, std::size_t PendingLength, TStream* Stream,
                                               std::uint64_t Enough, std::size_t MaxScans);

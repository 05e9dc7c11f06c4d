// Lossless JPEG (process 14: Huffman-coded prediction differences, frame
// header SOF3), which DICOM files carry and the JPEG library does not decode.
#pragma once

#include <cstdint>
#include <span>

// Where the samples of one frame go: Width x Height pixels of Components
// interleaved samples, row after row from the top, in file order. Exactly one
// of the two outputs is given, holding Width x Height x Components samples:
// Samples16 for one component of 2 to 16 bits, Samples8 for one or three
// components of 2 to 8 bits.
struct TLosslessJpegTarget {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t Components = 1;
  std::uint16_t* Samples16 = nullptr;
  std::uint8_t* Samples8 = nullptr;
};

// Decodes the frame held in Data (from its start of image marker on) into
// Target. False, with the target partly written, when the data are not a
// lossless frame of the target's size, depth and components, or when a
// marker segment, a Huffman table or the coded data are damaged; no read or
// write ever leaves Data or the target.
bool DecodeDicomLosslessJpeg(std::span<const std::uint8_t> Data, const TLosslessJpegTarget& Target);

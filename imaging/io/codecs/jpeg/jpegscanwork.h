// The work of decoding a JPEG file's scans, charged against their coded
// data: a file whose scans ask for far more work than any picture's data do
// is refused, before its work, rather than decoded at the cost of its size.
//
// A block of a scan counts 1 where Huffman codes pay with bits for what the
// decoder does in it, and the width of the scan's band of coefficients where
// the decoder visits each of them whatever the data: in a refinement scan
// (one more for the block) and under arithmetic coding, where a decision may
// cost next to no data.
#pragma once

#include <cstdint>
#include <vector>

#include "jpegbridge.h"
#include "jpegscandata.h"

// The most work that the scans of a file may ask for each byte of their coded
// data. Progressive photos from cameras and web pages ask for 10 to 200; the
// flattest pictures (a small photo enlarged 26 times and saved at quality 30)
// for up to 400 with Huffman coding and 1,100 with arithmetic coding. Scans of
// empty blocks ask for tens of thousands with Huffman coding and millions with
// arithmetic coding.
constexpr std::uint64_t JpegWorkPerScanByte = 2048;
// Work that any file may ask for whatever its data: a few milliseconds.
constexpr std::uint64_t JpegWorkFreeOfCharge = std::uint64_t{16} << 20;

// The work of a scan of Info's frame over Count of its components, of the
// band Ss to Se, a refinement when Ah is not 0.
std::uint64_t JpegScanWork(j_decompress_ptr Info, const jpeg_component_info* const* Components, int Count, int Ss,
                           int Se, int Ah);
// Whether Work, from scans of Data coded bytes, is paid for.
bool JpegWorkPaidFor(std::uint64_t Work, std::uint64_t Data);
// Whether the work of Scans, a file's scans as CountJpegScanData found them
// (the first of them the scan that Info has read the header of), is paid
// for by their data at every scan. Scans whose headers name no component of
// the frame are left to the decoder, which refuses them.
bool JpegScansPaidFor(j_decompress_ptr Info, const std::vector<TJpegScanRecord>& Scans);

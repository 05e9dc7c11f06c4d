// Decoding a JPEG image at an eighth of its size straight from its coded data.
//
// At that size the JPEG library turns each block of a component sampled as
// finely as the image into one sample, its DC term, yet it still decodes
// every AC coefficient of the block. This decoder only measures the AC
// coefficients of such blocks to step over them, a few codes per look, and
// gives the library's very bytes: the same one-sample and two-by-two inverse
// transforms, sample repetition and YCbCr conversion. It declines any file it
// could not decode as the library does, and whatever would make the library
// warn, so that the library decodes those itself. A progressive image is
// decoded from the terms of its scans that its picture needs, gathered
// without the library holding every coefficient of the image.
#pragma once

#include <cstdint>
#include <vector>

#include "ieabortflag.h"
#include "jpegbridge.h"

class TJpegScanBytes;

enum TJpegEighthScaleOutcome : std::uint8_t { jeoDecoded, jeoDeclined, jeoAborted };

// Whether Info, a decompressor started at an eighth of the size, decodes a
// kind of image that DecodeJpegAtEighthScale decodes: one sequential Huffman
// scan of 8-bit samples, grey to grey or YCbCr to B, G, R.
bool JpegEighthScaleApplies(j_decompress_ptr Info);

// Whether Info, a decompressor whose headers are read and whose output size
// at an eighth of the size is computed, but not started, is a progressive
// Huffman-coded image of a kind that DecodeProgressiveJpegAtEighthScale
// decodes: 8-bit samples, grey to grey or YCbCr to B, G, R.
bool JpegProgressiveEighthScaleApplies(j_decompress_ptr Info);

// Decodes the scan whose coded bytes Bytes holds into Pixels: Info's
// output_height rows of output_width pixels of output_components bytes.
// Declines a scan that does not end cleanly at the end of its image.
TJpegEighthScaleOutcome DecodeJpegAtEighthScale(j_decompress_ptr Info, TJpegScanBytes& Bytes,
                                                std::vector<std::uint8_t>& Pixels, const TIEAbortFlag& Aborting);

// The most bytes that DecodeProgressiveJpegAtEighthScale holds at once for
// Info's image, the pixels it gives among them.
std::int64_t JpegProgressiveEighthScaleHeldBytes(j_decompress_ptr Info);

// Decodes the progressive image whose first scan's coded bytes Bytes holds,
// and every scan after it, as DecodeJpegAtEighthScale does, from the terms
// its picture at an eighth of the size needs alone. Declines an image that
// the library would not decode the same way without a warning.
TJpegEighthScaleOutcome DecodeProgressiveJpegAtEighthScale(j_decompress_ptr Info, TJpegScanBytes& Bytes,
                                                           std::vector<std::uint8_t>& Pixels,
                                                           const TIEAbortFlag& Aborting);

// The decoders of entropy-coded camera raw data. Each fills the context's
// sensor image (allocated by the caller) from the file's data, reports
// progress through the first half of a load and stops early when the load
// is aborted. Damaged data decodes to garbage within bounds or raises the
// framework's Exception; nothing is read or written out of bounds.
#pragma once

#include "ieraw.h"

// The decoders store 12-bit values 4 times over, as 14-bit samples.
constexpr std::int32_t DecodedSampleScale = 4;

// Canon heap (CRW) files. Their decoder tables are the camera maker's and
// this library does not have them: always raises.
void canon_compressed_load_raw(TCameraRawContext& Context);

// The lossless-JPEG style data of Canon EOS files and Kodak compression 7.
void lossless_huffman_load_raw(TCameraRawContext& Context);

// Nikon compressed NEF data.
void nikon_compressed_load_raw(TCameraRawContext& Context);

// Kodak DC40 and DC50 files. Their token trees are the camera maker's and
// this library does not have them all: always raises.
void kodak_dc40_load_raw(TCameraRawContext& Context);

// Kodak DC120 files holding a JPEG picture of the sensor.
void kodak_dc120_jpeg_load_raw(TCameraRawContext& Context);

// Kodak DCR files of compression 65000: sensor values, or (other than format
// 32803) luma and chroma of 2 x 2 blocks.
void kodak_dcr_load_raw(TCameraRawContext& Context);
void kodak_dcr_ycc_load_raw(TCameraRawContext& Context);

// Sigma's Foveon X3 data.
void foveon_huffman_load_raw(TCameraRawContext& Context);

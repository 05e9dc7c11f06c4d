// The decoders of entropy-coded camera raw data. Each fills the context's
// sensor image (allocated by the caller) from the file's data, reports
// progress through the first half of a load and stops early when the load
// is aborted. Damaged data decodes to garbage within bounds or raises the
// framework's Exception; nothing is read or written out of bounds.
#pragma once

#include "ieraw.h"

// The lossless-JPEG style data of Canon EOS files and Kodak compression 7.
void lossless_huffman_load_raw(TCameraRawContext& Context);

// Nikon compressed NEF data.
void nikon_compressed_load_raw(TCameraRawContext& Context);

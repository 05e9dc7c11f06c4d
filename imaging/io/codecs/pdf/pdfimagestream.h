// The image XObject of one PDF page: the bitmap's pixels, compressed as the
// parameters ask, in a stream whose dictionary describes them.
#pragma once

#include <memory>

#include "iepdf.h"

class TIEBitmap;
class TIOParamsVals;
struct TCodecProgress;

// The stream of an ie1g or ie24RGB Bitmap with the entries Type, Subtype,
// Length, Filter and DecodeParms when the data has them, ColorSpace,
// BitsPerComponent, Width and Height, in that order. Sets BitsPerSample and
// SamplesPerPixel of Params from the bitmap, and PdfCompression 4 to 3 for a
// 1-bit bitmap. A coder that fails (or LZW without a coder hook) sets the
// flag of Progress.Aborting; the stream then holds what was coded.
std::unique_ptr<TIEPDFStreamObject> NewPdfImageStream(TIEBitmap& Bitmap, TIOParamsVals& Params,
                                                      TCodecProgress& Progress);

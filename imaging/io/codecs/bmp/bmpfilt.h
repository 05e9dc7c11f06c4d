// BMP codec: Windows and OS/2 device-independent bitmap files ("BM" files)
// and bare DIBs without a file header, as icons and cursors hold them.
#pragma once

#include <cstdint>
#include <memory>

class TStream;
class TIEBitmap;
class TIEMask;
class TIOParamsVals;
struct TCodecProgress;

struct TBmpReadOptions {
  // Bytes of BMP data from the stream's position; 0 or less when unknown,
  // and then the file header's size stands for it. It bounds the run-length
  // data.
  std::int64_t DataSize = 0;
  // Only the parameters and the palette.
  bool ParamsOnly = false;
  // The stream starts at the information header: read as if a file header
  // with the stream's whole size and no pixel offset came first.
  bool NoFileHeader = false;
  // 32-bit files give no mask.
  bool IgnoreAlpha = false;
};

// Reads one BMP from the stream's position into Bitmap and Params (size,
// depth, resolution, BmpVersion, BmpCompression, the palette in ColorMap).
// 1-bit files give ie1g; 4- and 8-bit ones ie8p with NativePixelFormat, else
// ie24RGB like every other depth. The fourth bytes of a 32-bit file go into
// Mask (created when nil), which is dropped again when they are all 0 or all
// 255. A depth or compression it does not decode leaves the bitmap allocated
// and zero-filled, without failure; so do pixels that run-length codes skip.
// A file that is not a BMP, whose palette, masks or rows the data cannot
// hold, or whose size the limits refuse, sets the flag of Progress.Aborting;
// what was decoded before stays. Palette indexes beyond the file's palette
// read as its last entry. The stream is left after the bytes read.
void ReadBmpStream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress,
                   std::unique_ptr<TIEMask>& Mask, const TBmpReadOptions& Options);

// Writes Bitmap as a complete BMP file at the stream's position and leaves
// the stream at its end. The depth comes from Params (BitsPerSample 1 or 4;
// else 8 for one sample per pixel) and the bitmap (32 bits with an alpha
// channel, else 24); 4- and 8-bit palettes are made by the quantizer and
// stored in ColorMap. BmpVersion 2 writes the OS/2 core header (uncompressed
// only, sides up to 65535), 3 the 64-byte header, others the 40-byte one;
// BmpCompression 1 codes 4- and 8-bit rows as run lengths. SaveAlpha writes
// the alpha channel into the fourth bytes of 32-bit pixels, else 255. A
// failed write sets the flag of Progress.Aborting and leaves the first-pass
// headers, whose sizes are 0.
void WriteBmpStream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress,
                    bool SaveAlpha);

// PNG codec.
#pragma once

class TStream;
class TIEBitmap;
class TIEMask;
class TIOParamsVals;
struct TCodecProgress;

// Whether the stream starts with the first four bytes of the PNG signature.
// The position is restored.
bool IsPngStream(TStream& Stream);

// Reads the PNG at the stream's position into Bitmap and Params (only Params
// when ParamsOnly): text chunks, background, resolution, palette, size, depth
// and interlacing. 1-bit grey gives ie1g; with NativePixelFormat 8-bit
// palette images give ie8p, 8-bit grey ie8g and 16-bit grey ieGray16; all
// others ie24RGB, 16-bit samples cut to their high byte, and an alpha channel
// (or a tRNS chunk of an image deeper than 1 bit) becomes the bitmap's alpha
// channel. A size the limits refuse, a short file or anything libpng finds
// damaged sets the flag of Progress.Aborting, which then also covers the
// rows already decoded.
void ReadPngStream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress,
                   bool ParamsOnly);

// Writes Bitmap as a PNG. SamplesPerPixel 1 writes BitsPerSample 1 as 1-bit
// grey and 8 or 16 (any other depth counts as 8) as grey when every pixel is
// grey, else as a quantized palette; other values write 8-bit RGB (16-bit for
// an ieRGB48 bitmap). AlphaMask (8 bits, the bitmap's size), unless solid,
// adds alpha: RGB with alpha, or for a palette a transparent entry 0 with
// PngBackground's colour taken by every pixel whose mask value is not 255.
// PngInterlaced, PngFilter, PngCompression, PngBackground, the text chunks
// and the resolution are written too. A short write sets the flag of
// Progress.Aborting; a libpng error raises EInvalidGraphic "Error on creating
// PNG".
void WritePngStream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress,
                    const TIEMask* AlphaMask);

// WritePngStream with the bitmap's alpha channel, when it has one, as the
// mask; the bitmap is not changed.
void WritePngStreamWithAlpha(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress);

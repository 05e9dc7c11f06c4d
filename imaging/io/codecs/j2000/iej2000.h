// JPEG 2000 codec: JP2 files and bare code streams.
#pragma once

#include <cstdint>

class TStream;
class TIEBitmap;
class TIOParamsVals;
struct TCodecProgress;

// The writer's formats.
constexpr std::int32_t J2kFormatJP2 = 0;
constexpr std::int32_t J2kFormatJ2K = 1;

// A JP2 signature box: length 12, type "jP  ", content 0D 0A 87 0A.
// The position is restored.
bool IsJp2Stream(TStream& Stream);
// A code stream: start of code stream (FF4F) followed by image and tile size
// (FF51). The position is restored.
bool IsJ2kStream(TStream& Stream);

// Reads a JP2 file or a bare code stream (told apart by content) at the
// stream's position. Grey images (one colour component), RGB and YCbCr (three)
// become ie24RGB, each sample's top 8 bits taken; a 1-bit grey image becomes
// ie1g. Opacity and further components are not read; chroma sampled more
// coarsely than the image grid is repeated over its cells. Params get the
// size, the first component's precision (BitsPerSample), 1 or 3
// SamplesPerPixel and the default resolution. A parameter read stops after
// the headers: it describes the image as a decode gives it (a JP2 file's
// palette, channel definitions and colour space applied) without decoding the
// code stream, so only damaged headers fail it.
// Failure (an unknown format or colour model, a size beyond the limits, any
// error the library reports) sets the flag of Progress.Aborting and leaves
// Bitmap as it was.
void ReadJpeg2000Stream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress,
                        bool ParamsOnly);
// Writes Bitmap (ie24RGB or ie1g; any other format is written from an
// ie24RGB copy) as a JP2 file (J2kFormatJP2) or a bare code stream
// (J2kFormatJ2K), with reversible wavelets. J2000ColorSpace 0 writes one grey
// component, 1 and 2 red, green and blue (and the alpha channel as an opacity
// component when it is not solid), at BitsPerSample bits (1 to 16); an ie1g
// bitmap is written as 1-bit grey and sets those two fields. J2000Rate below 1
// is the compressed size as a fraction of the samples' size (lossy), 1 and
// above keeps every bit; J2000Progression 1 orders the data by resolution
// first, anything else by layer. Failure (another colour space, format,
// depth or a rate not above 0, an error of the library or of the stream)
// sets the flag of Progress.Aborting.
void WriteJpeg2000Stream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress,
                         std::int32_t Format);

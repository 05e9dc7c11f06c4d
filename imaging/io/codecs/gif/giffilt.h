// The GIF codec: one image of a GIF file read with its position, delay,
// disposal and transparency (composing frames is the I/O component's work), a
// bitmap written as a one-image GIF, and an image removed from a GIF file.
// The LZW coding goes through the hooks of the parameters, else the
// library-wide ones.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class TStream;
class TIEBitmap;
class TIEMask;
class TIOParamsVals;
struct TCodecProgress;

// Decodes the image at Params' GIF image index from the GIF at the stream's
// position into Bitmap while walking every block of the file: ImageCount gets
// the images walked, GifComments the non-empty comment lines. Bilevel images
// (black and white palette) give ie1g, others ie24RGB, or ie8p with
// NativePixelFormat. Unless IgnoreTransparency, a transparent index gives a
// Mask (8 bits, 0 where transparent; none when no pixel is). An index beyond
// the last image leaves Bitmap untouched and is no failure. Bad content sets
// the abort flag: not a GIF, nothing after the screen descriptor, a size the
// limits refuse, no colour table, data the decoder does not take.
void ReadGifStream(TStream& Stream, TIEBitmap& Bitmap, std::int32_t& ImageCount, TIOParamsVals& Params,
                   TCodecProgress& Progress, bool ParamsOnly, std::unique_ptr<TIEMask>& Mask, bool IgnoreTransparency);

// Writes Bitmap, of any pixel format, as a complete GIF of BitsPerSample bits
// per pixel (1 to 8), quantizing it when it has more colours. An alpha
// channel reserves the last palette index for the pixels that are not
// opaque. No encoder hook, or a short write, sets the abort flag.
void WriteGifStream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress);

// Copies the GIF file without its image at ImageIndex (and that image's
// graphic control extension) and answers the images copied; with SaveBack the
// copy replaces the file, written beside it first, so that a copy that fails
// leaves the file as it was. ImageIndex -1 without SaveBack counts the
// images. Not a GIF: 0, the file untouched. A file that cannot be opened or
// replaced raises its error.
std::int32_t DeleteGifFileImage(const std::wstring& FileName, std::int32_t ImageIndex, bool SaveBack);

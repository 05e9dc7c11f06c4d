// ICO and CUR codecs.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "types.h"

class TStream;
class TIEBitmap;
class TIEMask;
class TIOParamsVals;
struct TCodecProgress;

// Whether the stream holds an icon (cursor) directory: at least 23 bytes, a
// header with reserved 0, type 1 (2) and at least one entry, and entries with
// reserved byte 0, a byte count and an image offset past the entry. A weak
// signature. The position is restored.
bool IsIcoStream(TStream& Stream);
bool IsCurStream(TStream& Stream);

// The image count of the directory at the stream's position (0 when the
// header cannot be read). The position is restored.
std::int32_t GetIcoImageCount(TStream& Stream);

// Reads the image of the directory at the stream's position that
// Params.ImageIndex() names: ie1g for two colours, else ie24RGB, with the
// transparency of its AND mask (or of its alpha bytes) in Mask unless
// IgnoreMask; a mask that makes every pixel opaque is not handed back.
// Pixels that the AND mask marks take IcoBackground. An index outside the
// directory reads nothing and is no failure. A stream that starts with "BM"
// is read as a bitmap file. Entries coded as PNG are read by the PNG reader
// (its failures are the reader's), their alpha channel becoming Mask. A
// directory, image, colour table or mask that the stream cannot hold sets
// Aborting.
void ReadIcoStream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, bool ParamsOnly, TCodecProgress& Progress,
                   std::unique_ptr<TIEMask>& Mask, bool IgnoreMask);
// The same for a cursor: the entry at that index by position, its hot spot
// into CurHotSpotX and CurHotSpotY, CurBackground for marked pixels, and
// the mask handed back as built.
void ReadCurStream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, bool ParamsOnly, TCodecProgress& Progress,
                   std::unique_ptr<TIEMask>& Mask, bool IgnoreMask);

// Writes Bitmap as an icon file of one image per entry of Sizes, each
// resampled to that size and written with the bit count of the same entry of
// BitCounts: 1, 4, 8 (quantized, entry 0 of the palette black for transparent
// pixels), 24 or 32 (with the alpha channel); 0 takes the depth from
// Params.SamplesPerPixel and BitsPerSample. Sizes and BitCounts have equal
// length; a size below 1 pixel sets Aborting.
void WriteIcoStream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress,
                    std::span<const TSize> Sizes, std::span<const std::int32_t> BitCounts);
// The leading entries of Params.IcoSizes whose width is positive (at most
// 16), the images that an icon save writes.
std::int32_t IcoSaveImageCount(const TIOParamsVals& Params);

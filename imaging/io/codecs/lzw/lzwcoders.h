// The LZW coders of GIF image data and TIFF strips. The codecs reach them
// only through the hooks of iosettings.h, which the I/O start-up points here.
#pragma once

#include <cstdint>
#include <span>

#include "iosettings.h"

// Decodes one GIF image from the minimum code size byte on into Destination
// (Width x Height palette indexes, rows top to bottom, interlacing undone).
// Bytes beyond the last row are dropped. Never raises: a code size outside
// 2..9 leaves the stream and Destination untouched; bad codes keep the rows
// decoded so far and put the stream back at the code size byte; otherwise the
// stream ends up after the image data's terminator.
void DecodeGifLzw(TStream& Stream, std::int32_t Height, std::int32_t Width, bool Interlaced, std::uint8_t* Destination);
// Writes Pixels (Width x Height indexes of BitsPerPixel bits, rows top to
// bottom, interlaced on the way when asked) as GIF image data: the minimum
// code size byte (at least 2), data sub-blocks of at most 254 bytes and the
// zero-length terminator.
void EncodeGifLzw(TStream& Stream, std::int32_t Height, std::int32_t Width, bool Interlaced, const std::uint8_t* Pixels,
                  std::int32_t BitsPerPixel);

// The next ByteCount decoded bytes of a TIFF LZW strip, valid until the next
// call; the first call of a strip (State nil) makes the state, a call with no
// strip frees it and answers nil. Nil too for damaged codes. Bytes past the
// end of the codes read as zero. FillOrder 2 reads each byte's bits reversed.
std::uint8_t* DecodeTiffLzw(std::span<const std::uint8_t> Strip, std::int32_t ByteCount, TTiffLzwDecoderState*& State,
                            std::int32_t FillOrder);
// Appends Row's ByteCount bytes to the code stream of a TIFF strip; the first
// call (State nil) starts it with a clear code, a call with a nil Row ends it
// with the end code, writes the last bits and frees the state.
void EncodeTiffLzw(const std::uint8_t* Row, std::int32_t ByteCount, TStream& Stream, TTiffLzwEncoderState*& State);

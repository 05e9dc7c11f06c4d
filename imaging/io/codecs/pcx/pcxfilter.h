// PCX and DCX codecs.
#pragma once

#include <cstdint>
#include <vector>

class TIEByteReader;
class TStream;
class TIEBitmap;
class TIOParamsVals;
struct TCodecProgress;

// The page offsets of a DCX file, read from the position (just after the
// magic) up to a 0 entry, the end of the window or 1024 entries.
std::vector<std::uint32_t> ReadDcxPageTable(TIEByteReader& Table);
// The DCX magic 0x3ADE68B1 and every page offset below the stream size.
// The position is restored.
bool IsDcxStream(TStream& Stream);

// Reads the PCX image of DataSize bytes (header included; cut to what the
// stream holds) that starts at the stream's position into Bitmap, ie1g for
// one 1-bit plane and ie24RGB for all others, and into Params. ParamsOnly
// fills Params alone. A header the reader does not take, or a size the limits
// refuse, sets the flag of Progress.Aborting; data that ends early leaves the
// rest of the image black.
void ReadPcxStream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, std::int64_t DataSize,
                   TCodecProgress& Progress, bool ParamsOnly);
// Writes Bitmap as a PCX image at the stream's position: 1 bit when
// BitsPerSample is 1, 4 or 8 bits quantized when BitsPerSample x
// SamplesPerPixel says so, else 24 bits in three planes; run-length coded when
// PcxCompression is set. A short write sets the flag of Progress.Aborting.
void WritePcxStream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress);

// The entries of the page table after the first 4 bytes at the position (the
// magic is not compared); the position is restored.
std::int32_t GetDcxImageCount(TStream& Stream);
// The byte count of each page: from its offset to the next larger offset of
// the table, or to StreamSize.
std::vector<std::int64_t> GetDcxPageSizes(const std::vector<std::uint32_t>& Offsets, std::int64_t StreamSize);
// Reads page DcxImageIndex (the image index of Params, clamped to the pages
// and stored back) of the DCX file that the stream holds from position 0. A
// stream that is no DCX file, or one without pages, sets the flag of
// Progress.Aborting.
void ReadDcxStream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress,
                   bool ParamsOnly);
// Inserts Bitmap as a PCX page before the page at the image index of Params
// (after the last page when the index is the page count; with any other
// index no page is added) into the DCX file that the stream holds from
// position 0, or into a new one when the stream is empty, and rewrites the
// whole stream. A non-empty stream that is no DCX file, a table that holds no
// further page, or a page that could not be written sets the flag of
// Progress.Aborting and leaves the stream as it was.
void WriteDcxStream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress);

// The EXIF block: the payload of a JPEG APP1 marker (or the TIFF structure of
// a camera raw file) holding EXIF data. It is a small TIFF file read and
// written by the TIFF reader and writer, which apply the EXIF tag table.
#pragma once

#include <cstdint>
#include <vector>

#include "ieexif.h"

class TStream;
class TIEBitmap;
class TIOParamsVals;

// Reads a whole APP1 payload into the EXIF fields of Params (and its
// thumbnail). False, and Params untouched, when Data is not an EXIF block;
// otherwise true, also when the TIFF data inside is damaged.
bool ReadEXIFBlock(const void* Data, std::int32_t Size, TIOParamsVals& Params);
// The EXIF block of Params' EXIF fields and thumbnail: "Exif", two zero bytes
// and a little-endian TIFF.
std::vector<std::uint8_t> BuildEXIFBlock(TIOParamsVals& Params);
// Copies every EXIF field (not the thumbnail, not ExifHasData) from Source to Dest.
void CopyEXIFParams(const TIOParamsVals& Source, TIOParamsVals& Dest);
// The parameters' EXIF thumbnail, made when missing, emptied.
TIEBitmap& EmptyExifThumbnail(TIOParamsVals& Params);
// The offset from the position of the first TIFF header within the next
// 131,072 bytes whose first IFD lies inside the stream, or -1. The position is restored.
std::int64_t FindRawTIFFHeader(TStream& Stream);
// Reads the EXIF fields and a preview of the TIFF structure at the position
// into Params; always true. The position is restored on every path.
bool ReadRawEXIF(TStream& Stream, TIOParamsVals& Params);

// The metadata of Canon heap (CIFF) files: their texts, picture dimensions,
// embedded JPEG previews and the records kept as the maker note.
#pragma once

class TStream;
class TIOParamsVals;

// Reads the heap file at position 0 of Stream into Params: the EXIF
// ImageDescription, Make, Model, Software and pixel dimensions, the smallest
// embedded JPEG as the EXIF thumbnail (emptied when there is none), and the
// white balance and shot records as the maker note. A stream that is no heap
// file changes nothing. The walk reads only what the file holds and ends
// whatever the heap's records point at.
void ReadCanonCiffMetadata(TStream& Stream, TIOParamsVals& Params);

// The EXIF and GPS tags of a TIFF page: reading them into the parameters'
// EXIF fields and writing them back, as the EXIF tag table says.
#pragma once

#include <cstdint>

#include "ieabortflag.h"
#include "tiffifd.h"

class TStream;
class TIOParamsVals;

// Fills the EXIF fields of Params from IFD0 and, when present, its EXIF and
// GPS IFDs (nullptr when the page has none); tag 37500 of the EXIF IFD goes to
// the maker-note store. A tag that is missing leaves its field absent. Tag 270
// lands in TiffImageDescription and ExifImageDescription. The resolution
// (tags 282 and 283, scaled by the unit to dots per inch) is the page reader's.
void ReadTiffExifTags(const TTiffIfdContext& Ifd0, const TTiffIfdContext* ExifIfd, const TTiffIfdContext* GpsIfd,
                      TIOParamsVals& Params);
// Adds the IFD0 tags of the EXIF table to TagList (writing long values at
// once), writes the EXIF IFD (with the maker note) and, when the GPS version
// is not empty, the GPS IFD, and adds their pointer tags 34665 and 34853.
// Only tags the parameters hold are written. A short write sets Aborting.
void WriteTiffExifTags(TTiffTagList& TagList, TStream& Stream, TIOParamsVals& Params, TIEAbortFlag& Aborting);

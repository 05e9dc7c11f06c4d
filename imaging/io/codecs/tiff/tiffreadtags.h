// The TIFF reader's view of one page: its tags gathered into the read state,
// and the parameter fields made from them.
#pragma once

#include <cstdint>

#include "tiffread.h"

class TIOParamsVals;

// Fills Vars from the page's tags with their defaults (the sizes of the tile
// when TiffGetTile is not -1). False when the BitsPerSample values differ.
bool ReadTiffPageTags(const TTiffIfdContext& Page, std::int32_t TiffGetTile, TTIFFVars& Vars);

// IPTC, XMP and the embedded ICC profile of the page.
void ReadTiffPageMetadata(const TTiffIfdContext& Page, TIOParamsVals& Params);

// The page's geometry, compression, texts, palette, page count and
// resolution, and the EXIF and GPS fields of the page and of its EXIF and GPS
// IFDs (nullptr when it has none).
void FillTiffPageParams(const TTIFFVars& Vars, const TTiffIfdContext& Page, const TTiffIfdContext* ExifIfd,
                        const TTiffIfdContext* GpsIfd, std::int32_t IfdCount, TIOParamsVals& Params);

// Whole images converted between CMYK and RGB a band of rows per thread: the
// conversion costs far more than decoding or encoding the rows.
#pragma once

#include <cstdint>

// How many rows of Width pixels a codec stages for one conversion in bands:
// about a million pixels (4 MB of CMYK), from 1 to 128 rows.
std::int32_t ColorStagingRows(std::int32_t Width);

// How many bands a conversion of Pixels pixels between CMYK and RGB is worth.
std::int32_t ColorConversionBands(std::int64_t Pixels);

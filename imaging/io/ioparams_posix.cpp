#include "ioparams.h"

// Framework bitmaps exist only on Windows.
TSize TIOParamsVals::OwnerTBitmapSize(TImagingIO& /*Owner*/) { return {0, 0}; }

// A second, deliberately plain reading of nearest resampling, kept apart from
// the library's so that the tests can compare the two byte for byte.
#pragma once

#include "codecprogress.h"

class TObject;
class TIEBitmap;

namespace transcript {

// Target must already have its size and Source's pixel format. Returns Target.
TIEBitmap& ResampleNearest(TIEBitmap& Source, TIEBitmap& Target, TObject* Sender = nullptr,
                           const TIEProgressEvent& OnProgress = {});

}  // namespace transcript

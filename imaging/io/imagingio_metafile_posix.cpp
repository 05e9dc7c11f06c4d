// Without the Windows graphics there is nothing to play a metafile on: its
// load fails.
#include "imagingio.h"

void TImagingIO::LoadMetafileFile(const std::wstring& /*FileName*/, std::int32_t /*Width*/, std::int32_t /*Height*/,
                                  bool /*WithAlpha*/) {
  FinishFailed();
}

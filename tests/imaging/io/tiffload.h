// Reads the first page of a TIFF as a load does, for tests that only need the
// pixels and whether the read succeeded.
#pragma once

#include <cstdint>
#include <memory>

#include "codecprogress.h"
#include "iebitmap.h"
#include "iemask.h"
#include "ioparams.h"
#include "stream.h"
#include "tiffilt.h"

// False when the reader set Aborting.
inline bool LoadTiffPage(TStream& Stream, TIEBitmap& Bitmap) {
  TIOParamsVals Params(nullptr);
  TIEAbortFlag Aborting = false;
  TCodecProgress Progress;
  Progress.Aborting = &Aborting;
  std::unique_ptr<TIEMask> Mask;
  std::int32_t IfdCount = 0;
  ReadTiffStream(&Bitmap, Stream, IfdCount, &Params, Progress, Mask, {});
  return !Aborting;
}

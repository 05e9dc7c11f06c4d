// The layers file type: an attached view's layers read and written through
// the keeper the view registers, or a layers file flattened into the working
// bitmap when no such view is attached.
#include "formatregistry.h"
#include "iebitmap.h"
#include "ielayersflattener.h"
#include "ielayersstream.h"
#include "iestreams.h"
#include "ieviewstatekeeper.h"
#include "imagingio.h"
#include "ioparams.h"
#include "safesave.h"

namespace {

// Damaged content is a failed load, not an error of the caller's.
template <typename TRead>
bool ReadTrapped(TRead&& Read) {
  try {
    return Read();
  } catch (...) {
    return false;
  }
}

}  // namespace

void TImagingIO::LoadVectorFile(const std::wstring& FileName, std::int32_t FileType) {
  if (FileType == ioLYR) {
    if (TIEViewStateKeeper* Keeper = FindViewStateKeeper(FAttachedImaging)) {
      TIEWideFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
      FAborting = !ReadTrapped([&] { return Keeper->ReadLayers(File); });
    } else if (const TIELayersFlattener Flatten = LayersFlattener(); Flatten != nullptr && FWorkingBitmap != nullptr) {
      FinishAfter([&] {
        TIEWideFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
        TIEBitmap Flattened;
        FAborting = !ReadTrapped([&] { return Flatten(File, Flattened); });
        if (FAborting) return;
        FWorkingBitmap->Assign(&Flattened);
        UpdateAttached();
      });
    }
  }
  FParams->FileType = FileType;
}

void TImagingIO::LoadVectorStream(TStream& Stream, std::int32_t FileType) {
  if (FileType == ioLYR) {
    if (TIEViewStateKeeper* Keeper = FindViewStateKeeper(FAttachedImaging)) {
      FAborting = !ReadTrapped([&] { return Keeper->ReadLayers(Stream); });
    }
  }
  FParams->FileType = FileType;
}

void TImagingIO::SaveLayersFile(const std::wstring& FileName) {
  TIEViewStateKeeper* Keeper = FindViewStateKeeper(FAttachedImaging);
  if (Keeper == nullptr) {
    FAborting = true;
    return;
  }
  ResetAborting();
  FinishAfter([&] {
    SaveFileSafely(FileName, FAborting, [&](TStream& File) { Keeper->WriteLayers(File, IELayersRawDumpCodec); });
    FParams->FileName = FileName;
    FParams->FileType = ioLYR;
  });
}

void TImagingIO::SaveLayersStream(TStream& Stream) {
  TIEViewStateKeeper* Keeper = FindViewStateKeeper(FAttachedImaging);
  if (Keeper == nullptr) {
    FAborting = true;
    return;
  }
  ResetAborting();
  FinishAfter([&] {
    Keeper->WriteLayers(Stream, IELayersRawDumpCodec);
    FParams->FileType = ioLYR;
  });
}

// The layers, objects and layers-and-objects file types: an attached view's
// layers and objects read (and its layers written) through the keeper the
// view registers, or a file flattened into the working bitmap when no fitting
// view is attached.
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
  TIEViewStateKeeper* Keeper = FindViewStateKeeper(FAttachedImaging);
  TIEObjectsKeeper* Objects = Keeper != nullptr ? Keeper->ObjectsKeeper() : nullptr;
  auto ReadFile = [&](auto&& Read) {
    return ReadTrapped([&] {
      TIEWideFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
      return Read(File);
    });
  };
  if (FileType == ioLYR && Keeper != nullptr) {
    FAborting = !ReadFile([&](TStream& File) { return Keeper->ReadLayers(File); });
  } else if (FileType == ioIEV && Objects != nullptr) {
    FAborting = !ReadFile([&](TStream& File) { return Objects->ReadObjectsOnBlankImage(File); });
  } else if (FileType == ioALL && Objects != nullptr) {
    FAborting = !ReadFile([&](TStream& File) { return Objects->ReadObjectsAndLayers(File); });
  } else {
    // Into the working bitmap, flattened; without a reader for the type the
    // load fails, and its listeners hear of it.
    const TIELayersFlattener FlattenLayers = LayersFlattener();
    const TIEObjectsFlattener FlattenObjects = ObjectsFlattener();
    FAborting = true;
    FinishAfter([&] {
      if (FWorkingBitmap == nullptr) return;
      TIEBitmap Flattened;
      if (FileType == ioLYR && FlattenLayers != nullptr)
        FAborting = !ReadFile([&](TStream& File) { return FlattenLayers(File, Flattened); });
      else if (FileType != ioLYR && FlattenObjects != nullptr)
        FAborting = !ReadFile([&](TStream& File) { return FlattenObjects(File, FileType == ioALL, Flattened); });
      if (FAborting) return;
      FWorkingBitmap->Assign(&Flattened);
      UpdateAttached();
    });
  }
  FParams->FileType = FileType;
}

void TImagingIO::LoadVectorStream(TStream& Stream, std::int32_t FileType) {
  TIEViewStateKeeper* Keeper = FindViewStateKeeper(FAttachedImaging);
  TIEObjectsKeeper* Objects = Keeper != nullptr ? Keeper->ObjectsKeeper() : nullptr;
  if (FileType == ioLYR && Keeper != nullptr) {
    FAborting = !ReadTrapped([&] { return Keeper->ReadLayers(Stream); });
  } else if (FileType == ioIEV && Objects != nullptr) {
    FAborting = !ReadTrapped([&] { return Objects->ReadObjects(Stream); });
  } else if (FileType == ioALL && Objects != nullptr) {
    FAborting = !ReadTrapped([&] { return Objects->ReadObjectsAndLayers(Stream); });
  } else {
    // Only an attached view of the kind takes such a stream: nothing was loaded.
    FAborting = true;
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

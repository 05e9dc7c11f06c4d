// The I/O component's entry points that choose a route: by extension, by
// content or by file type, to the built-in wrappers or through a plug-in
// format's registry hooks; and the parameter-only reads.
#include <memory>
#include <utility>

#include "formatdetection.h"
#include "formatregistry.h"
#include "ieavifile.h"
#include "iebitmap.h"
#include "iedicom.h"
#include "iemask.h"
#include "iestreams.h"
#include "iesystem.h"
#include "imagingio.h"
#include "ioparams.h"
#include "safesave.h"
#include "tiffilt.h"

namespace {

// Types whose built-in loader reads a file, and those that also read a
// stream (metafiles are rasterized from files only).
bool HasFileLoader(std::int32_t FileType) {
  switch (FileType) {
    // Listed ahead of the default, so these types are refused wherever their values lie against
    // the ranges tested there.
    case ioAVI:
    case ioPS:
    case ioPDF: return false;
    default:
      // The two ranges go by the numeric order of the type constants. A constant that falls
      // between their ends counts as loadable with no edit here, and LoadFileOfType then sends it
      // to the codec loader unless it has a case or is a vector type.
      return (FileType >= ioTIFF && FileType <= ioDCX) || FileType == ioRAW || FileType == ioRawPixels ||
             (FileType >= ioPSD && FileType <= ioDICOM);
  }
}

bool HasStreamLoader(std::int32_t FileType) {
  return HasFileLoader(FileType) && FileType != ioWMF && FileType != ioEMF;
}

bool HasStreamSaver(std::int32_t FileType) {
  // This list and the switch in SaveStreamOfType go together. A type left out here is refused
  // there, and SaveImageStreamAs then tries the layers saver or a plug-in instead.
  switch (FileType) {
    case ioTIFF:
    case ioGIF:
    case ioJPEG:
    case ioPCX:
    case ioBMP:
    case ioICO:
    case ioPNG:
    case ioTGA:
    case ioPXM:
    case ioJP2:
    case ioJ2K:
    case ioWBMP:
    case ioPS:
    case ioPDF:
    case ioDCX:
    case ioPSD: return true;
    default: return false;
  }
}

// These types share one vector loader, which is told which of them to read.
bool IsVectorType(std::int32_t FileType) { return FileType == ioIEV || FileType == ioLYR || FileType == ioALL; }

// The saver of a lower-cased extension with its dot; 0 when the save table has none.
std::int32_t SaveTypeOfExtension(const std::wstring& Extension) {
  struct TSaveExtension {
    const wchar_t* Extension;
    std::int32_t FileType;
  };
  static constexpr TSaveExtension Table[] = {
      {L".jpg", ioJPEG}, {L".jpeg", ioJPEG}, {L".jpe", ioJPEG},  {L".jif", ioJPEG}, {L".jp2", ioJP2},
      {L".j2k", ioJ2K},  {L".jpc", ioJ2K},   {L".j2c", ioJ2K},   {L".pcx", ioPCX},  {L".dcx", ioDCX},
      {L".gif", ioGIF},  {L".tif", ioTIFF},  {L".tiff", ioTIFF}, {L".fax", ioTIFF}, {L".g3f", ioTIFF},
      {L".g3n", ioTIFF}, {L".png", ioPNG},   {L".bmp", ioBMP},   {L".dib", ioBMP},  {L".rle", ioBMP},
      {L".tga", ioTGA},  {L".targa", ioTGA}, {L".vda", ioTGA},   {L".icb", ioTGA},  {L".vst", ioTGA},
      {L".win", ioTGA},  {L".pxm", ioPXM},   {L".pbm", ioPXM},   {L".pgm", ioPXM},  {L".ppm", ioPXM},
      {L".ico", ioICO},  {L".wbmp", ioWBMP}, {L".ps", ioPS},     {L".eps", ioPS},   {L".pdf", ioPDF},
      {L".psd", ioPSD},
  };
  // The match is exact, so the extension must come with its dot and in lower case. For example,
  // ".fax" gives ioTIFF and SaveImageFile writes a TIFF, while "fax" or ".FAX" gives ioUnknown.
  for (const TSaveExtension& Entry : Table) {
    if (Extension == Entry.Extension) return Entry.FileType;
  }
  return ioUnknown;
}

// A row that can be written through its hook: a plug-in's (the hooks of
// built-in rows only mark what the format can do, and writing through them
// would create a file with nothing in it).
TIEFormatRow PluginWriteRow(TIEFormatRow Row) {
  // A null row gives null too, so callers can pass the result of a lookup straight in.
  return Row != nullptr && !Row->Internal && Row->WriteHook != nullptr ? Row : nullptr;
}

}  // namespace

// Routes by file type

bool TImagingIO::LoadFileOfType(std::int32_t FileType, const std::wstring& FileName) {
  // False means that nothing was started and the caller may try another route. True means only
  // that a loader was called, not that it succeeded.
  if (!HasFileLoader(FileType)) return false;
  switch (FileType) {
    case ioJPEG: LoadJpegFile(FileName); break;
    case ioBMP: LoadBmpFile(FileName); break;
    case ioPNG: LoadPngFile(FileName); break;
    case ioPCX: LoadPcxFile(FileName); break;
    case ioDCX: LoadDcxFile(FileName); break;
    case ioTGA: LoadTgaFile(FileName); break;
    case ioGIF: LoadGifFile(FileName); break;
    case ioTIFF: LoadTiffFile(FileName); break;
    case ioRAW: LoadRawFile(FileName); break;
    case ioRawPixels: LoadHeaderlessFile(FileName); break;
    case ioICO: LoadIcoFile(FileName); break;
    case ioCUR: LoadCurFile(FileName); break;
    case ioPXM: LoadPxmFile(FileName); break;
    case ioWBMP: LoadWbmpFile(FileName); break;
    case ioDICOM: LoadDicomFile(FileName); break;
    case ioPSD: LoadPsdFile(FileName); break;
    case ioJP2: LoadJp2File(FileName); break;
    case ioJ2K: LoadJ2kFile(FileName); break;
    case ioWMF:
    case ioEMF: LoadMetafileFile(FileName, -1, -1, true); break;
    // What is left has passed HasFileLoader: vector types go to their own loader, and the
    // remaining ones are read by the codec registered under their type.
    default:
      if (IsVectorType(FileType)) {
        LoadVectorFile(FileName, FileType);
      } else {
        LoadCodecFile(FileType, FileName);
      }
  }
  return true;
}

bool TImagingIO::LoadStreamOfType(std::int32_t FileType, TStream& Stream) {
  // Metafiles are refused here although LoadFileOfType takes them, so this switch has no case for
  // them.
  if (!HasStreamLoader(FileType)) return false;
  switch (FileType) {
    case ioJPEG: LoadJpegStream(Stream); break;
    case ioBMP: LoadBmpStream(Stream); break;
    case ioPNG: LoadPngStream(Stream); break;
    case ioPCX: LoadPcxStream(Stream); break;
    case ioDCX: LoadDcxStream(Stream); break;
    case ioTGA: LoadTgaStream(Stream); break;
    case ioGIF: LoadGifStream(Stream); break;
    case ioTIFF: LoadTiffStream(Stream); break;
    case ioRAW: LoadRawStream(Stream); break;
    case ioRawPixels: LoadHeaderlessStream(Stream); break;
    case ioICO: LoadIcoStream(Stream); break;
    case ioCUR: LoadCurStream(Stream); break;
    case ioPXM: LoadPxmStream(Stream); break;
    case ioWBMP: LoadWbmpStream(Stream); break;
    case ioDICOM: LoadDicomStream(Stream); break;
    case ioPSD: LoadPsdStream(Stream); break;
    case ioJP2: LoadJp2Stream(Stream); break;
    case ioJ2K: LoadJ2kStream(Stream); break;
    default:
      if (IsVectorType(FileType)) {
        LoadVectorStream(Stream, FileType);
      } else {
        LoadCodecStream(FileType, Stream);
      }
  }
  return true;
}

bool TImagingIO::SaveStreamOfType(std::int32_t FileType, TStream& Stream) {
  // As with the loaders, false leaves the stream untouched for the caller's next route, and true
  // does not report success.
  if (!HasStreamSaver(FileType)) return false;
  switch (FileType) {
    case ioJPEG: SaveJpegStream(Stream); break;
    case ioBMP: SaveBmpStream(Stream); break;
    case ioPNG: SavePngStream(Stream); break;
    case ioPCX: SavePcxStream(Stream); break;
    case ioDCX: SaveDcxStream(Stream); break;
    case ioTGA: SaveTgaStream(Stream); break;
    case ioGIF: SaveGifStream(Stream); break;
    case ioTIFF: SaveTiffStream(Stream); break;
    case ioICO: SaveIcoStream(Stream); break;
    case ioPXM: SavePxmStream(Stream); break;
    case ioWBMP: SaveWbmpStream(Stream); break;
    case ioPSD: SavePsdStream(Stream); break;
    case ioJP2: SaveJp2Stream(Stream); break;
    case ioJ2K: SaveJ2kStream(Stream); break;
    case ioPDF: SavePdfStream(Stream); break;
    case ioPS: SavePsStream(Stream); break;
    // Every type HasStreamSaver accepts now has a case above; this catches one that is added there
    // without a case here.
    default: SaveCodecStream(FileType, Stream);
  }
  return true;
}

// Plug-in formats

void TImagingIO::LoadPluginFile(const TIEFileFormatInfo& Row, const std::wstring& FileName, bool TrapHookErrors,
                                std::function<void()> HandOff) {
  // The hook and type are copied out first, so nothing below has to read the row again.
  const TIEReadHook Hook = Row.ReadHook;
  const std::int32_t FileType = Row.FileType;
  FParams->FileName.clear();
  FParams->FileType = ioUnknown;
  FParams->ResetForLoad();
  // The name, type and parameters are cleared by now, so a format that cannot be read does not
  // leave the previous image's description behind.
  if (Hook == nullptr) {
    FinishFailed();
    return;
  }
  // HandOff repeats the caller's whole load, so the worker looks the row up again and clears the
  // parameters a second time. It must hold its own copy of the name, as this call returns before
  // the work is done.
  if (HandOffToWorker(std::move(HandOff))) return;
  // Stays set when the file cannot be opened.
  FAborting = true;
  FinishAfter([&] {
    if (!PrepareBitmap(0)) return;
    TIEWideFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
    // Cleared only once the file is open. If PrepareBitmap refuses or the stream's constructor
    // throws, this is not reached and the load still counts as aborted.
    ResetAborting();
    TCodecProgress Progress = NewCodecProgress();
    // Set before the hook runs, because it receives the parameters and may read or change them.
    // Unlike SavePluginFile, nothing sets them again afterwards, so what the hook leaves stands.
    FParams->FileName = FileName;
    FParams->FileType = FileType;
    const auto Read = [&] { Hook(File, *FWorkingBitmap, *FParams, Progress, false); };
    // LoadImageFile asks for trapping, so an error in the hook ends up in the abort flag.
    // LoadImageFileAs does not: there the exception leaves this block, and the steps below are
    // skipped.
    if (TrapHookErrors) {
      TrapIntoAborting(Read);
    } else {
      Read();
    }
    // A trapped failure skips the resolution steps, as the hook may not have got as far as the
    // resolution. Without trapping they run whenever the hook returns, even if it set the abort
    // flag itself.
    if (!TrapHookErrors || !FAborting) {
      if (FAutoAdjustDPI) AdjustDpiToSquarePixels();
      PassDpiToView();
    }
    // Outside the condition, so that attached views are also refreshed after a trapped failure,
    // when the hook may have changed part of the bitmap.
    UpdateAttached();
  });
}

void TImagingIO::LoadPluginStream(const TIEFileFormatInfo& Row, TStream& Stream, std::function<void()> HandOff) {
  const TIEReadHook Hook = Row.ReadHook;
  const std::int32_t FileType = Row.FileType;
  // Handed off before the parameters are touched, unlike in LoadPluginFile. The callers' closures
  // hold the stream by reference, so it must outlive the worker's load.
  if (HandOffToWorker(std::move(HandOff))) return;
  FParams->ResetForLoad();
  FParams->FileName.clear();
  FParams->FileType = ioUnknown;
  if (Hook == nullptr) {
    FinishFailed();
    return;
  }
  // There is no file to open that could fail, so the flag is cleared before the work starts.
  ResetAborting();
  FinishAfter([&] {
    if (!PrepareBitmap(0)) return;
    TCodecProgress Progress = NewCodecProgress();
    FParams->FileType = FileType;
    Hook(Stream, *FWorkingBitmap, *FParams, Progress, false);
    if (FAutoAdjustDPI) AdjustDpiToSquarePixels();
    PassDpiToView();
    UpdateAttached();
  });
}

void TImagingIO::SavePluginFile(const TIEFileFormatInfo& Row, const std::wstring& FileName) {
  // The hook is not checked for null here: the row has to come from PluginWriteRow, which lets
  // only rows with a write hook through.
  const TIEWriteHook Hook = Row.WriteHook;
  const std::int32_t FileType = Row.FileType;
  // The worker starts again from SaveImageFile, which finds the same row by the name's extension
  // and comes back here.
  if (HandOffToWorker([this, FileName] { SaveImageFile(FileName); })) return;
  // Stays set when the save does not get as far as its file.
  FAborting = true;
  FinishAfter([&] {
    if (!PrepareBitmap(0)) return;
    MakeRGBOrBilevel();
    // Cleared last, just before SaveFileSafely takes the flag. A failure in the preparation above
    // leaves it set, and the target file has not been touched.
    ResetAborting();
    SaveFileSafely(FileName, FAborting, [&](TStream& File) {
      TCodecProgress Progress = NewCodecProgress();
      FParams->FileName = FileName;
      FParams->FileType = FileType;
      Hook(File, *FWorkingBitmap, *FParams, Progress);
    });
    // Again, as the hook may have changed them.
    FParams->FileName = FileName;
    FParams->FileType = FileType;
  });
}

// Does not hand off by itself: SaveImageStreamAs has done so before calling. The file name in the
// parameters stays as it was, since a stream has none.
void TImagingIO::SavePluginStream(const TIEFileFormatInfo& Row, TStream& Stream) {
  const TIEWriteHook Hook = Row.WriteHook;
  const std::int32_t FileType = Row.FileType;
  ResetAborting();
  FinishAfter([&] {
    if (!PrepareBitmap(0)) return;
    MakeRGBOrBilevel();
    TCodecProgress Progress = NewCodecProgress();
    FParams->FileType = FileType;
    Hook(Stream, *FWorkingBitmap, *FParams, Progress);
  });
}

// Loads

void TImagingIO::LoadImageFile(const std::wstring& FileName) {
  if (FWorkingBitmap == nullptr) return;
  // Tested before the extension, because an address may itself end in ".avi" or in the extension
  // of a registered format.
  if (GetURLKindW(FileName) != 0) {
    LoadURL(FileName);
    return;
  }
  const std::wstring Extension = IEGetFileExtW(FileName, true);
  // AVI has no row in the registry, so without this test such a file would end as a failed load
  // below.
  if (!FileName.empty() && Extension == L".avi") {
    LoadAviFile(FileName);
    return;
  }
  const TIEFormatRow Row = FileName.empty() ? nullptr : FindFormatInfoByExtension(Extension);
  if (Row == nullptr) {
    FinishFailed();
    return;
  }
  // A built-in row whose type has no file loader falls through to the next line, where its read
  // hook decides; with no hook, the load fails there.
  if (Row->Internal && LoadFileOfType(Row->FileType, FileName)) return;
  LoadPluginFile(*Row, FileName, true, [this, FileName] { LoadImageFile(FileName); });
}

void TImagingIO::LoadImageFileAs(const std::wstring& FileName, std::int32_t FileType) {
  // Headerless pixels have no row: they are loaded by explicit type only.
  if (FileType == ioRawPixels) {
    LoadFileOfType(FileType, FileName);
    return;
  }
  // Nor has AVI, which is loaded whatever the name's extension, as its
  // content told: a load that did nothing would pass the picture held
  // before for the video's.
  if (FileType == ioAVI) {
    LoadAviFile(FileName);
    return;
  }
  const TIEFormatRow Row = FindFormatInfo(FileType);
  if (Row == nullptr) return;
  if (Row->Internal) {
    // With no loader for the requested type, the name's extension chooses the route instead.
    if (!LoadFileOfType(FileType, FileName)) LoadImageFile(FileName);
    return;
  }
  LoadPluginFile(*Row, FileName, false, [this, FileName, FileType] { LoadImageFileAs(FileName, FileType); });
}

void TImagingIO::LoadImageFileSniffed(const std::wstring& FileName) {
  LoadImageFileDetected(FileName, DetectFileFormat(FileName, false));
}

// Takes the detected type as an argument, so a caller that has already examined the file need not
// do it twice. An undetected type falls back on the extension.
void TImagingIO::LoadImageFileDetected(const std::wstring& FileName, std::int32_t DetectedType) {
  if (DetectedType != ioUnknown) {
    LoadImageFileAs(FileName, DetectedType);
  } else {
    LoadImageFile(FileName);
  }
}

void TImagingIO::LoadImageStream(TStream& Stream) {
  const std::int64_t Start = Stream.Position();
  const std::int32_t FileType = DetectStreamFormat(Stream);
  const TIEFormatRow Row = FindFormatInfo(FileType);
  if (Row == nullptr) return;
  // Detection may have moved the position, and the image need not start at 0: one that begins at
  // byte 100 must be read from 100. This has to come before the hand-off as well, because the
  // repeated LoadImageStream takes its start from the current position.
  Stream.SetPosition(Start);
  if (Row->Internal) {
    LoadStreamOfType(FileType, Stream);
    return;
  }
  LoadPluginStream(*Row, Stream, [this, &Stream] { LoadImageStream(Stream); });
}

void TImagingIO::LoadImageStreamAs(TStream& Stream, std::int32_t FileType) {
  if (FileType == ioUnknown) {
    LoadImageStream(Stream);
    return;
  }
  // Headerless pixels have no row, so the lookup below would drop them.
  if (FileType == ioRawPixels) {
    LoadStreamOfType(FileType, Stream);
    return;
  }
  const TIEFormatRow Row = FindFormatInfo(FileType);
  if (Row == nullptr) return;
  if (Row->Internal) {
    LoadStreamOfType(FileType, Stream);
    return;
  }
  LoadPluginStream(*Row, Stream, [this, &Stream, FileType] { LoadImageStreamAs(Stream, FileType); });
}

void TImagingIO::LoadImageBuffer(const void* Buffer, std::int32_t Size, std::int32_t FileType) {
  TIEMemStream Stream(Buffer, Size);
  // The stream is a local that the loaders' closures hold by reference. Left to a worker, the load
  // could go on after this method had returned and destroyed it.
  RunSynchronously([&] {
    if (FileType != ioUnknown) {
      LoadImageStreamAs(Stream, FileType);
    } else {
      LoadImageStream(Stream);
    }
  });
}

// Saves

void TImagingIO::SaveImageFile(const std::wstring& FileName) {
  if (FileName.empty()) return;
  const std::wstring Extension = IEGetFileExtW(FileName, true);
  // The fixed table comes before the registry, so a plug-in that registers one of its extensions,
  // such as ".bmp", is not used for saving by name.
  const std::int32_t FileType = SaveTypeOfExtension(Extension);
  switch (FileType) {
    case ioJPEG: SaveJpegFile(FileName); return;
    case ioBMP: SaveBmpFile(FileName); return;
    case ioPNG: SavePngFile(FileName); return;
    case ioPCX: SavePcxFile(FileName); return;
    case ioDCX: SaveDcxFile(FileName); return;
    case ioTGA: SaveTgaFile(FileName); return;
    case ioGIF: SaveGifFile(FileName); return;
    case ioTIFF: SaveTiffFile(FileName); return;
    case ioICO: SaveIcoFile(FileName); return;
    case ioPXM: SavePxmFile(FileName); return;
    case ioWBMP: SaveWbmpFile(FileName); return;
    case ioPSD: SavePsdFile(FileName); return;
    case ioJP2: SaveJp2File(FileName); return;
    case ioJ2K: SaveJ2kFile(FileName); return;
    case ioPDF: SavePdfFile(FileName); return;
    case ioPS: SavePsFile(FileName); return;
    case ioUnknown: break;
    // Each type in the table has a case above; this serves an entry added to the table without
    // one.
    default: SaveCodecFile(FileType, FileName); return;
  }
  // Not in the save table, so layer files arrive here as ioUnknown.
  if (Extension == L".lyr") {
    SaveLayersFile(FileName);
  } else if (const TIEFormatRow Row = PluginWriteRow(FindFormatInfoByExtension(Extension))) {
    SavePluginFile(*Row, FileName);
  } else {
    // Nothing can write this extension: no file is created, and the abort flag is the only sign of
    // it.
    FAborting = true;
  }
}

void TImagingIO::SaveImageStreamAs(TStream& Stream, std::int32_t FileType) {
  if (SaveStreamOfType(FileType, Stream)) return;
  if (FileType == ioLYR) {
    SaveLayersStream(Stream);
    return;
  }
  // Only types without a built-in stream saver get this far. The repeated call passes the same two
  // tests with the same result and then does the plug-in save on the worker.
  if (HandOffToWorker([this, &Stream, FileType] { SaveImageStreamAs(Stream, FileType); })) return;
  if (const TIEFormatRow Row = PluginWriteRow(FindFormatInfo(FileType))) {
    SavePluginStream(*Row, Stream);
  } else {
    FAborting = true;
  }
}

// Parameter-only reads

void TImagingIO::ReadParamsOfType(std::int32_t FileType, TStream& Stream) {
  // Only the abort flag is connected here, in place of the full progress record that the loads get
  // from NewCodecProgress.
  TCodecProgress Progress;
  Progress.Aborting = &FAborting;
  // The readers take a bitmap, which they leave alone in this mode.
  TIEBitmap Scratch;
  TIEBitmap& Bitmap = FWorkingBitmap != nullptr ? *FWorkingBitmap : Scratch;
  const TIEFormatRow Row = FindFormatInfo(FileType);
  // A type without a row, such as headerless pixels, is not a plug-in's and goes on to the codec
  // lookup.
  if (Row != nullptr && !Row->Internal) {
    if (Row->ReadHook != nullptr) {
      // The final true asks for the parameters only; the plug-in loads pass false to the same
      // hook.
      Row->ReadHook(Stream, Bitmap, *FParams, Progress, true);
    } else {
      FAborting = true;
    }
    return;
  }
  // A built-in format is read by its codec; one whose codec is not there
  // has nothing to report.
  const std::optional<TIECodec> Codec = FindCodec(FileType);
  if (!Codec || !Codec->Read) {
    FAborting = true;
    return;
  }
  // The codec's reader requires a place for a mask; whatever it puts there is released on return.
  std::unique_ptr<TIEMask> Mask;
  Codec->Read(Stream, Bitmap, *FParams, Progress, true, Mask);
}

void TImagingIO::ReadFileParams(const std::wstring& FileName) {
  // ReadFileParamsAs traps the errors of its own read, so this outer trap is there chiefly for
  // detection, which runs before that call begins.
  if (!TrapIntoAborting([&] { ReadFileParamsAs(FileName, DetectFileFormat(FileName, true)); })) {
    FParams->FileType = ioUnknown;
  }
}

void TImagingIO::ReadFileParamsAs(const std::wstring& FileName, std::int32_t FileType) {
  FParams->FileType = FileType;
  TrapIntoAborting([&] {
    FParams->ResetForLoad();
    // Stays set when the file cannot be opened.
    FAborting = true;
    TIEWideFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
    ResetAborting();
    ReadParamsOfType(FileType, File);
  });
  // A trapped error does not reach the caller, so the type shows the failure: ioUnknown with the
  // abort flag set. The name is stored either way and still tells which file was tried.
  if (FAborting) FParams->FileType = ioUnknown;
  FParams->FileName = FileName;
  FinishWork();
}

void TImagingIO::ReadFileParamsSniffed(const std::wstring& FileName) {
  const std::int32_t Detected = DetectFileFormat(FileName, false);
  // Content wins over the name: a file detected as ioPNG but called "photo.jpg" is read as PNG.
  // The extension counts only when detection finds nothing.
  ReadFileParamsAs(FileName, Detected != ioUnknown ? Detected : FileTypeOfExtension(IEGetFileExtW(FileName, false)));
}

void TImagingIO::ReadStreamParams(TStream& Stream) {
  if (!TrapIntoAborting([&] { ReadStreamParamsAs(Stream, DetectStreamFormat(Stream)); })) {
    FParams->FileType = ioUnknown;
  }
}

void TImagingIO::ReadStreamParamsAs(TStream& Stream, std::int32_t FileType) {
  FParams->FileType = FileType;
  // The caller's stream is already open, so the flag can be cleared before the trapped part, which
  // sets it again if the read raises an error.
  ResetAborting();
  TrapIntoAborting([&] {
    FParams->ResetForLoad();
    ReadParamsOfType(FileType, Stream);
  });
  if (FAborting) FParams->FileType = ioUnknown;
  FinishWork();
}

// Image counts

std::int32_t GetTiffPageCountOfFile(const std::wstring& FileName) {
  // Nothing is trapped here: a file that cannot be opened raises an exception to the caller
  // instead of giving a count of 0.
  TIEWideFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
  return GetTiffImageCount(File);
}

std::int32_t GetFileImageCount(const std::wstring& FileName) {
  const std::wstring Extension = IEGetFileExtW(FileName, true);
  // The system's AVI library counts AVI frames: DirectShow may not survive
  // some of their codecs (Cinepak under Wine).
  if (Extension == L".avi") return GetAviFrameCountOfFile(FileName);
  const TIEFormatRow Row = FindFormatInfoByExtension(Extension);
  // Other video files have no row: DirectShow counts their frames.
  if (Row == nullptr || Row->FileType == ioUnknown) return GetMediaFileFrameCount(FileName);
  // The extension alone picks the counter; the content is not examined first. A TIFF named ".bmp"
  // therefore counts as one image.
  switch (Row->FileType) {
    case ioTIFF: return GetTiffPageCountOfFile(FileName);
    case ioDCX: return GetDcxPageCountOfFile(FileName);
    case ioGIF: return GetGifFrameCountOfFile(FileName);
    case ioICO: return GetIcoImageCountOfFile(FileName);
    case ioDICOM: return GetDicomFileImageCount(FileName);
    // Other registered formats count as one image without the file being opened, so this answer
    // does not show that the file exists.
    default: return 1;
  }
}

std::int32_t GetAviFrameCountOfFile(const std::wstring& FileName) {
  // Opens its own handle, separate from the video a component may hold open, and releases it on
  // return. A file that cannot be opened counts 0 frames.
  const std::unique_ptr<TIEAviFile> File = TIEAviFile::Open(FileName);
  return File != nullptr ? AviFrameCount(File->Timing()) : 0;
}

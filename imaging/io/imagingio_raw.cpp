// The I/O component's camera raw loaders.
#include <string>

#include "formatregistry.h"
#include "iestreams.h"
#include "imagingio.h"
#include "ioparams.h"

namespace {

// The type of a plug-in format that has taken the extension "RAW", or 0 when
// the built-in reader keeps it. A registry without any "RAW" row keeps it
// too: detection would bring the stream straight back here.
std::int32_t RawExtensionTakenBy() {
  const std::int32_t FileType = FileTypeOfExtension(L"RAW");
  return FileType != ioRAW ? FileType : ioUnknown;
}

}  // namespace

void TImagingIO::LoadRawFile(const std::wstring& FileName) {
  if (HandOffToWorker([this, FileName] { LoadRawFile(FileName); })) return;
  const std::int32_t TakenBy = RawExtensionTakenBy();
  if (TakenBy == ioUnknown) {
    LoadCodecFile(ioRAW, FileName);
    return;
  }
  FinishIfRaises([&] {
    TIEWideFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
    LoadImageStreamAs(File, TakenBy);
    FParams->FileName = FileName;
  });
}

void TImagingIO::LoadRawStream(TStream& Stream) {
  if (HandOffToWorker([this, &Stream] { LoadRawStream(Stream); })) return;
  LoadRawStreamEx(Stream);
}

void TImagingIO::LoadRawStreamEx(TStream& Stream) {
  if (const std::int32_t TakenBy = RawExtensionTakenBy(); TakenBy != ioUnknown) {
    LoadImageStreamAs(Stream, TakenBy);
    return;
  }
  ResetAborting();
  if (auto Codec = CodecOrFinish(ioRAW, true)) LoadWithCodec(*Codec, ioRAW, &Stream, std::wstring());
}

// The I/O component's TGA wrappers: the codec table's routes, which carry the
// alpha channel through the codec's mask.
#include <optional>

#include "formatregistry.h"
#include "imagingio.h"

void TImagingIO::LoadTgaFile(const std::wstring& FileName) { LoadCodecFile(ioTGA, FileName); }

void TImagingIO::LoadTgaStream(TStream& Stream) {
  if (HandOffToWorker([this, &Stream] { LoadTgaStream(Stream); })) return;
  ResetAborting();
  std::optional<TIECodec> Codec = CodecOrFinish(ioTGA, true);
  if (!Codec) return;
  // Only a file load gives its resolution to the attached view once more.
  Codec->PassesDpiToView = false;
  LoadWithCodec(*Codec, ioTGA, &Stream, std::wstring());
}

void TImagingIO::SaveTgaFile(const std::wstring& FileName) { SaveCodecFile(ioTGA, FileName); }

void TImagingIO::SaveTgaStream(TStream& Stream) { SaveCodecStream(ioTGA, Stream); }

// The I/O component's PNM wrappers.
#include "formatregistry.h"
#include "imagingio.h"

void TImagingIO::LoadPxmFile(const std::wstring& FileName) { LoadCodecFile(ioPXM, FileName); }

void TImagingIO::LoadPxmStream(TStream& Stream) { LoadCodecStream(ioPXM, Stream); }

void TImagingIO::SavePxmFile(const std::wstring& FileName) { SaveCodecFile(ioPXM, FileName); }

void TImagingIO::SavePxmStream(TStream& Stream) {
  if (HandOffToWorker([this, &Stream] { SavePxmStream(Stream); })) return;
  ResetAborting();
  if (auto Codec = CodecOrFinish(ioPXM, false)) {
    // Unlike a file save, a stream save writes 8 bits a sample whatever the image holds.
    Codec->WritesRGBOrBilevel = true;
    SaveWithCodec(*Codec, ioPXM, &Stream, std::wstring());
  }
}

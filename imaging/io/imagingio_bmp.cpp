// The I/O component's BMP wrappers: the codec's load and save steps with
// the BMP alpha switch of the parameters.
#include "formatregistry.h"
#include "imagingio.h"

void TImagingIO::LoadBmpFile(const std::wstring& FileName) { LoadCodecFile(ioBMP, FileName); }

void TImagingIO::LoadBmpStream(TStream& Stream) { LoadCodecStream(ioBMP, Stream); }

void TImagingIO::LoadBmpStreamEx(TStream& Stream) {
  RunSynchronously([&] { LoadCodecStream(ioBMP, Stream); });
}

void TImagingIO::SaveBmpFile(const std::wstring& FileName) { SaveCodecFile(ioBMP, FileName); }

void TImagingIO::SaveBmpStream(TStream& Stream) { SaveCodecStream(ioBMP, Stream); }

void TImagingIO::SaveBmpStreamEx(TStream& Stream) {
  RunSynchronously([&] { SaveCodecStream(ioBMP, Stream); });
}

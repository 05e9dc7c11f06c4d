// The I/O component's TGA wrappers: the codec table's routes, which carry the
// alpha channel through the codec's mask.
#include "formatregistry.h"
#include "imagingio.h"

void TImagingIO::LoadTgaFile(const std::wstring& FileName) { LoadCodecFile(ioTGA, FileName); }

void TImagingIO::LoadTgaStream(TStream& Stream) { LoadCodecStreamKeepingViewDpi(ioTGA, Stream); }

void TImagingIO::SaveTgaFile(const std::wstring& FileName) { SaveCodecFile(ioTGA, FileName); }

void TImagingIO::SaveTgaStream(TStream& Stream) { SaveCodecStream(ioTGA, Stream); }

// The I/O component's WBMP wrappers.
#include "formatregistry.h"
#include "imagingio.h"

// The four wrappers hold no WBMP logic: ioWBMP tells the shared load and save routines which codec
// to run on the file or stream.
void TImagingIO::LoadWbmpFile(const std::wstring& FileName) { LoadCodecFile(ioWBMP, FileName); }

void TImagingIO::LoadWbmpStream(TStream& Stream) { LoadCodecStream(ioWBMP, Stream); }

void TImagingIO::SaveWbmpFile(const std::wstring& FileName) { SaveCodecFile(ioWBMP, FileName); }

void TImagingIO::SaveWbmpStream(TStream& Stream) { SaveCodecStream(ioWBMP, Stream); }

// The I/O component's icon and cursor wrappers.
#include "formatregistry.h"
#include "icofilt.h"
#include "iestreams.h"
#include "imagingio.h"

// Routes icon and cursor loads and icon saves to the shared codec routines, with ioICO or ioCUR
// choosing the format.
void TImagingIO::LoadIcoFile(const std::wstring& FileName) { LoadCodecFile(ioICO, FileName); }

void TImagingIO::LoadIcoStream(TStream& Stream) { LoadCodecStreamKeepingViewDpi(ioICO, Stream); }

void TImagingIO::LoadCurFile(const std::wstring& FileName) { LoadCodecFile(ioCUR, FileName); }

void TImagingIO::LoadCurStream(TStream& Stream) { LoadCodecStreamKeepingViewDpi(ioCUR, Stream); }

void TImagingIO::SaveIcoFile(const std::wstring& FileName) { SaveCodecFile(ioICO, FileName); }

void TImagingIO::SaveIcoStream(TStream& Stream) { SaveCodecStream(ioICO, Stream); }

std::int32_t GetIcoImageCountOfFile(const std::wstring& FileName) {
  // Nothing is caught here, so a file that cannot be opened raises to the caller instead of
  // counting as 0 images.
  TIEWideFileStream File(FileName, fmOpenRead | fmShareDenyWrite);
  return GetIcoImageCount(File);
}

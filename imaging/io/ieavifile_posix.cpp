// No AVI file library exists on this platform: no file opens.
#include "ieavifile.h"

std::unique_ptr<TIEAviFile> TIEAviFile::Open(const std::wstring& /*FileName*/) { return nullptr; }

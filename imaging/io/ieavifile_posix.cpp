// No AVI file library exists on this platform: no file opens.
#include "ieavifile.h"

bool StartAviLibrary() { return false; }

std::unique_ptr<TIEAviFile> TIEAviFile::Open(const std::wstring& /*FileName*/) { return nullptr; }

TIEAviFile::~TIEAviFile() = default;

std::int32_t TIEAviFile::DrawFrame(std::uint32_t /*Index*/, TIEBitmap& /*Target*/) { return 0; }

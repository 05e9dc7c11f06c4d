// Without the Windows graphics there are no fonts: the parameters dialog,
// which alone uses the preview font, exists only on Windows. Nor is there
// DirectShow to play video files, nor a framework bitmap to wrap.
#include "imagingio.h"

std::unique_ptr<TPersistent> TImagingIO::NewPreviewFont() { return nullptr; }

TFont* TImagingIO::PreviewFont() const { return nullptr; }

void TImagingIO::SetPreviewFont(const TFont& /*Value*/) {}

std::int32_t GetMediaFileFrameCount(const std::wstring& /*FileName*/) { return 0; }

void TImagingIO::MarkTBitmapModified() {}

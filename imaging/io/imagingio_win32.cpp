// The parts of the I/O component that need the Windows graphics.
#include "graphics.h"
#include "imagingio.h"

std::unique_ptr<TPersistent> TImagingIO::NewPreviewFont() { return std::make_unique<TFont>(); }

TFont* TImagingIO::PreviewFont() const { return static_cast<TFont*>(FPreviewFont.get()); }

void TImagingIO::SetPreviewFont(const TFont& Value) { FPreviewFont->Assign(&Value); }

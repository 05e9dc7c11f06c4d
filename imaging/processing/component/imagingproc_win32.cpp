/*
 * Keeps the preview font as a TFont behind a TPersistent pointer, which the getter casts back.
 */
#include "graphics.h"
#include "imagingproc.h"

std::unique_ptr<TPersistent> TImagingProc::NewPreviewFont() { return std::make_unique<TFont>(); }

TFont* TImagingProc::PreviewFont() const { return static_cast<TFont*>(FPreviewFont.get()); }

void TImagingProc::SetPreviewFont(const TFont& Value) { FPreviewFont->Assign(&Value); }

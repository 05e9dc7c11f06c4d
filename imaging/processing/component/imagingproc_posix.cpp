// Without the platform's graphics there are no fonts for the dialogs, nor
// framework image controls to attach to.
#include "imagingproc.h"

std::unique_ptr<TPersistent> TImagingProc::NewPreviewFont() { return nullptr; }

TFont* TImagingProc::PreviewFont() const { return nullptr; }

void TImagingProc::SetPreviewFont(const TFont& /*Value*/) {}

void TImagingProc::MarkPictureModified() {}

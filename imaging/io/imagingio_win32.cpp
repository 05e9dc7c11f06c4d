// The parts of the I/O component that need Windows: the graphics and WIA.
#include "graphics.h"
#include "iewia_win32.h"
#include "imagingio.h"

std::unique_ptr<TPersistent> TImagingIO::NewPreviewFont() { return std::make_unique<TFont>(); }

TFont* TImagingIO::PreviewFont() const { return static_cast<TFont*>(FPreviewFont.get()); }

void TImagingIO::SetPreviewFont(const TFont& Value) { FPreviewFont->Assign(&Value); }

TIEWia* TImagingIO::GetWia() {
  if (!FWia) {
    FWia = {new TIEWia(this), [](TIEWia* Wia) { delete Wia; }};
    FWia->OnProgress = [this](std::int32_t Percent) { return WiaProgress(Percent); };
  }
  return FWia.get();
}

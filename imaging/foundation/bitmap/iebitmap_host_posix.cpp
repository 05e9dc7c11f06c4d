// Without the Windows graphics there is no framework bitmap to hold pixels:
// ieTBitmap storage cannot be allocated, and nothing ever wraps a host.
#include "iebitmap.h"

bool TIEBitmap::AllocateHost(std::int64_t /*Size*/) { return false; }
bool TIEBitmap::AdoptHostFormat(std::int32_t /*Width*/, std::int32_t /*Height*/, TIEBitmapPixelFormat /*Format*/,
                                std::int32_t /*RowAlignment*/) {
  return false;
}
void TIEBitmap::ReleaseHost() { FHostBitmap = nullptr; }
std::uint8_t* TIEBitmap::HostRow(std::int32_t /*Row*/) const { return nullptr; }
void TIEBitmap::ResizeHost(std::int32_t /*NewWidth*/, std::int32_t /*NewHeight*/) {}
void TIEBitmap::SyncFromTBitmap() const {}
void TIEBitmap::BuildHostRowTable() const {}
void TIEBitmap::FreeHostRowTable() const { FHostRowTable.clear(); }
void TIEBitmap::UpdateTBitmapPalette() {}
TCanvas* TIEBitmap::AsCanvas() { return nullptr; }
void TIEBitmap::WrapTBitmap(TBitmap* /*Bitmap*/, bool FreeFirst) {
  if (FreeFirst) ReleasePixels(true);
}
void TIEBitmap::AssignTBitmap(TBitmap* /*Bitmap*/) {}
void TIEBitmap::AssignForeign(TObject* /*Source*/) {}

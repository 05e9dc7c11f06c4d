/*
 * Gives a layer its pixels through one pointer, whether it owns the bitmap or borrows one that
 * must outlive it. A size override of 0 means the bitmap's own size.
 */
#include "iebitmap.h"
#include "iepsd.h"

TIEPsdLayer::TIEPsdLayer() : FOwnedBitmap(std::make_unique<TIEBitmap>()), FBitmap(FOwnedBitmap.get()) {}

TIEPsdLayer::TIEPsdLayer(TIEBitmap& Borrowed) : FBitmap(&Borrowed) {}

TIEPsdLayer::~TIEPsdLayer() = default;
// Moving keeps the pointer valid, since an owned bitmap stays at its heap address.
TIEPsdLayer::TIEPsdLayer(TIEPsdLayer&&) noexcept = default;
TIEPsdLayer& TIEPsdLayer::operator=(TIEPsdLayer&&) noexcept = default;

std::int32_t TIEPsdLayer::ShownWidth() const { return WidthOverride != 0 ? WidthOverride : FBitmap->GetWidth(); }

std::int32_t TIEPsdLayer::ShownHeight() const { return HeightOverride != 0 ? HeightOverride : FBitmap->GetHeight(); }

// The thumbnail view's image store: entries' images kept in "ILIST" (at the
// thumbnail size in ietThumb mode), the cells' drawn copies in "ICACHE", and
// the selected entry's image handed to the base view's slots.
#include <memory>

#include "iefill.h"
#include "iegeometry.h"
#include "iemview.h"
#include "ienearest.h"
#include "ieresample.h"
#include "ieresamplebilevel.h"

namespace {

// Source scaled to Width x Height as the store keeps thumbnails: 24-bit for
// bilevel and 24-bit sources, the source's own format otherwise, with the
// alpha channel scaled alongside.
std::unique_ptr<TIEBitmap> ScaleForStore(TIEBitmap& Source, std::int32_t Width, std::int32_t Height,
                                         TResampleFilter Filter) {
  // The 24-bit format set here serves the bilevel and 24-bit cases; the default case below
  // allocates the pixels again in the source's own format.
  auto Scaled = std::make_unique<TIEBitmap>(Width, Height, ie24RGB);
  // Hidden pixels would otherwise bleed their colour into visible neighbours.
  if (Source.HasAlpha()) FillTransparentPixels(Source, TIEColorBGR{128, 128, 128});
  switch (Source.GetPixelFormat()) {
    case ie1g: ShrinkAreaAverage(Source, 0, 0, Source.GetWidth() - 1, Source.GetHeight() - 1, *Scaled); break;
    case ie24RGB:
      if (Filter == rfNone) {
        ResampleNearest(Source, *Scaled);
      } else {
        ResampleFiltered(Source, *Scaled, Filter);
      }
      break;
    default:
      Scaled->AllocatePixels(Width, Height, Source.GetPixelFormat());
      // These formats take nearest-pixel scaling whatever Filter says, so each stored pixel is one
      // taken from the source and not a blend.
      ResampleNearest(Source, *Scaled);
      break;
  }
  if (Source.HasAlpha()) {
    TIEBitmap& SourceAlpha = *Source.GetAlphaBitmap();
    TIEBitmap& ScaledAlpha = *Scaled->GetAlphaBitmap();
    // Alpha is smoothed even when Filter is rfNone: rfFastLinear then stands in, so the mask's
    // edges stay soft although the colours are picked by nearest pixel.
    ResampleGray8(SourceAlpha, ScaledAlpha, Filter == rfNone ? rfFastLinear : Filter);
    ScaledAlpha.Solid = SourceAlpha.Solid;
  }
  return Scaled;
}

}  // namespace

// Replaces the entry's image: the old slot is emptied, the bitmap is scaled if the mode asks for
// it, and the result is stored with the size it came in. A null bitmap or unknown index leaves the
// old image in place.
void TImagingMView::StoreEntryImage(std::int32_t Index, TIEBitmap* Bitmap) {
  TIEMViewEntry* Entry = GetEntry(Index);
  if (Entry == nullptr || Bitmap == nullptr) return;
  {
    // The inner block ends the lock before the listeners are notified below, so this method does
    // not hold it while they run.
    TIELockScope Lock(FLock);
    if (Entry->StoreSlot) {
      // The selected image taken out of the old slot goes with it.
      if (Index == FSelectedImage) ReturnSelectedBitmap(false);
      FImageList->RemoveImage(Entry->StoreSlot);
      // Emptied at once, so that an exception while scaling or storing leaves an entry without an
      // image and not one pointing at a removed slot.
      Entry->StoreSlot = TIEVirtualImage();
      DropDisplayCopy(Index);
    }
    const std::int32_t Width = Bitmap->GetWidth(), Height = Bitmap->GetHeight();
    TIEBitmap* Stored = Bitmap;
    std::unique_ptr<TIEBitmap> Scaled;
    // With a 100 x 100 thumbnail size and ScaleSmallImages off, an 80 x 60 image is stored
    // untouched, while one of 120 x 60 goes on to be scaled because its width exceeds the box.
    const bool AsIs = FStoreType == ietNormal || (!ScaleSmallImages && Width <= FThumbWidth && Height <= FThumbHeight);
    if (!AsIs) {
      std::int32_t TargetWidth = FThumbWidth, TargetHeight = FThumbHeight;
      FitSizeInBox(Width, Height, FThumbWidth, FThumbHeight, TargetWidth, TargetHeight);
      if (TargetWidth != Width || TargetHeight != Height) {
        Scaled = ScaleForStore(*Bitmap, TargetWidth, TargetHeight, StoreFilter);
        Stored = Scaled.get();
      }
    }
    Entry->StoreSlot = FImageList->StoreBitmap(*Stored);
    if (Entry->StoreSlot) {
      // Width and Height were read from the bitmap passed in, so a 4000 x 3000 image kept as a
      // small thumbnail still reports 4000 x 3000.
      FImageList->SetOriginalWidth(Entry->StoreSlot, Width);
      FImageList->SetOriginalHeight(Entry->StoreSlot, Height);
    }
  }
  if (Index == FSelectedImage) {
    ReturnSelectedBitmap(false);
    NotifyChangeListeners();
  }
}

void TImagingMView::StoreEntryTBitmap(std::int32_t Index, TBitmap* Bitmap) {
  // Tested here because StoreEntryImage would receive the wrapper's address, which is not null
  // even when there is no bitmap to wrap.
  if (Bitmap == nullptr) return;
  TIEBitmap Wrapper;
  Wrapper.WrapTBitmap(Bitmap, false);
  StoreEntryImage(Index, &Wrapper);
}

void TImagingMView::StoreEntryOriginalWidth(std::int32_t Index, std::int32_t Value) {
  TIELockScope Lock(FLock);
  const TIEMViewEntry* Entry = GetEntry(Index);
  if (Entry != nullptr && Entry->StoreSlot) FImageList->SetOriginalWidth(Entry->StoreSlot, Value);
}

void TImagingMView::StoreEntryOriginalHeight(std::int32_t Index, std::int32_t Value) {
  TIELockScope Lock(FLock);
  const TIEMViewEntry* Entry = GetEntry(Index);
  if (Entry != nullptr && Entry->StoreSlot) FImageList->SetOriginalHeight(Entry->StoreSlot, Value);
}

// Returns 0 for an unknown index and for an entry whose image is not stored yet; unlike
// GetEntryBitmap, asking does not start a load.
std::int32_t TImagingMView::GetEntryOriginalWidth(std::int32_t Index) const {
  TIELockScope Lock(FLock);
  const TIEMViewEntry* Entry = GetEntry(Index);
  return Entry != nullptr && Entry->StoreSlot ? FImageList->GetOriginalWidth(Entry->StoreSlot) : 0;
}

std::int32_t TImagingMView::GetEntryOriginalHeight(std::int32_t Index) const {
  TIELockScope Lock(FLock);
  const TIEMViewEntry* Entry = GetEntry(Index);
  return Entry != nullptr && Entry->StoreSlot ? FImageList->GetOriginalHeight(Entry->StoreSlot) : 0;
}

// Loads the image first if the entry has none, then checks it out of the store. The caller gives
// the result back through ReleaseEntryBitmap; null means there is no such entry or the load stored
// nothing.
TIEBitmap* TImagingMView::GetEntryBitmap(std::int32_t Index) {
  TIEMViewEntry* Entry = GetEntry(Index);
  if (Entry == nullptr) return nullptr;
  // Runs before this method takes the lock; the slot is then read again under it.
  if (!Entry->StoreSlot) LoadEntryImageNow(Index);
  TIELockScope Lock(FLock);
  return Entry->StoreSlot ? FImageList->CheckoutBitmap(Entry->StoreSlot) : nullptr;
}

void TImagingMView::ReleaseEntryBitmap(TIEBitmap* Bitmap, bool WriteBack) {
  TIELockScope Lock(FLock);
  FImageList->ReturnBitmap(Bitmap, WriteBack);
}

void TImagingMView::DropDisplayCopy(std::int32_t Index) {
  TIEMViewEntry* Entry = GetEntry(Index);
  if (Entry == nullptr || !Entry->DisplaySlot) return;
  FCacheList->RemoveImage(Entry->DisplaySlot);
  Entry->DisplaySlot = TIEVirtualImage();
}

void TImagingMView::DropAllDisplayCopies() {
  for (std::int32_t I = 0; I < GetEntryCount(); ++I) DropDisplayCopy(I);
}

void TImagingMView::ReturnSelectedBitmap(bool WriteBack) {
  // StoreEntryImage calls this while holding FLock, so the lock has to allow the same thread to
  // enter twice.
  TIELockScope Lock(FLock);
  if (FSelectedBitmap == nullptr) return;
  FImageList->ReturnBitmap(FSelectedBitmap, WriteBack);
  FSelectedBitmap = nullptr;
}

// Checks the selected image out on first use and hands out the same pointer until
// ReturnSelectedBitmap clears it. It does not load: an entry with an empty slot gives null.
TIEBitmap* TImagingMView::GetDisplayedBitmap() {
  TIELockScope Lock(FLock);
  const TIEMViewEntry* Entry = GetEntry(FSelectedImage);
  if (Entry == nullptr) return nullptr;
  if (FSelectedBitmap == nullptr && Entry->StoreSlot) FSelectedBitmap = FImageList->CheckoutBitmap(Entry->StoreSlot);
  return FSelectedBitmap;
}

TBitmap* TImagingMView::GetVclBitmap() {
  TIEBitmap* Bitmap = GetDisplayedBitmap();
  return Bitmap != nullptr ? Bitmap->AsTBitmap() : nullptr;
}

#include "zizizarbitmapcache.h"
#include "zizizarreader.h"

TzizIzarBitmapCache::TDecoded* TzizIzarBitmapCache::Find(const TzizIzarReader& Reader, const std::string& Name,
                                                         std::int32_t Index, std::int32_t Count) {
  if (!Reader.Loaded()) return nullptr;
  const bool Frame = Index != 0 && Count != 0;
  std::unique_ptr<TDecoded>& Entry = FDecoded[{Name, Frame ? Index : 0, Frame ? Count : 0}];
  if (Entry == nullptr) {
    // A missing bitmap is remembered as missing, and not looked for again.
    auto Decoded = std::make_unique<TDecoded>();
    Decoded->Found =
        Frame ? Reader.GetBitmapFrame(Name, Decoded->Bitmap, Index, Count) : Reader.GetBitmap(Name, Decoded->Bitmap);
    Entry = std::move(Decoded);
  }
  return Entry.get();
}

bool TzizIzarBitmapCache::Get(const TzizIzarReader& Reader, const std::string& Name, TBitmap& Bitmap,
                              std::int32_t Index, std::int32_t Count) {
  // Without a skin the reader leaves Bitmap untouched.
  TDecoded* Entry = Find(Reader, Name, Index, Count);
  if (Entry == nullptr) return false;
  // A missing whole bitmap leaves Bitmap as it was; a missing frame, empty.
  if (!Entry->Found && (Index == 0 || Count == 0)) return false;
  Bitmap.Assign(&Entry->Bitmap);
  return Entry->Found;
}

TBitmap& TzizIzarBitmapCache::Shared(const TzizIzarReader& Reader, const std::string& Name, std::int32_t Index,
                                     std::int32_t Count) {
  TDecoded* Entry = Find(Reader, Name, Index, Count);
  return Entry != nullptr ? Entry->Bitmap : FNone;
}

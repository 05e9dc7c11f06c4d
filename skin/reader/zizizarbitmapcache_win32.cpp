#include "zizizarbitmapcache.h"
#include "zizizarreader.h"

bool TzizIzarBitmapCache::Get(const TzizIzarReader& Reader, const std::string& Name, TBitmap& Bitmap,
                              std::int32_t Index, std::int32_t Count) {
  // Without a skin the reader leaves Bitmap untouched.
  if (!Reader.Loaded()) return false;
  const bool Frame = Index != 0 && Count != 0;
  std::unique_ptr<TDecoded>& Entry = FDecoded[{Name, Frame ? Index : 0, Frame ? Count : 0}];
  if (Entry == nullptr) {
    // A missing bitmap is remembered as missing, and not looked for again.
    auto Decoded = std::make_unique<TDecoded>();
    Decoded->Found =
        Frame ? Reader.GetBitmapFrame(Name, Decoded->Bitmap, Index, Count) : Reader.GetBitmap(Name, Decoded->Bitmap);
    Entry = std::move(Decoded);
  }
  // A missing whole bitmap leaves Bitmap as it was; a missing frame, empty.
  if (!Entry->Found && !Frame) return false;
  Bitmap.Assign(&Entry->Bitmap);
  return Entry->Found;
}

// The skin's bitmaps and frames as the painters ask for them, decoded once
// per loaded skin: a painter asks on every paint, and decoding a bitmap file
// and cutting out its frame each time cost more than the painting itself.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "graphics.h"

class TzizIzarReader;

class TzizIzarBitmapCache {
 public:
  // Frame Index of Count of the named bitmap of Reader's skin when both are
  // not 0, else the whole bitmap, copied into Bitmap; answers, and leaves
  // Bitmap, as the reader's GetBitmapFrame and GetBitmap do.
  bool Get(const TzizIzarReader& Reader, const std::string& Name, TBitmap& Bitmap, std::int32_t Index,
           std::int32_t Count);
  // The same frame or bitmap itself rather than a copy, for painters that
  // only draw from it: empty when it is missing or no skin is loaded. It
  // lasts until Clear.
  TBitmap& Shared(const TzizIzarReader& Reader, const std::string& Name, std::int32_t Index, std::int32_t Count);
  // The reader loaded another skin.
  void Clear() { FDecoded.clear(); }

 private:
  struct TDecoded {
    bool Found = false;
    TBitmap Bitmap;
  };
  // By name, frame index and frame count (0 and 0 for the whole bitmap).
  std::map<std::tuple<std::string, std::int32_t, std::int32_t>, std::unique_ptr<TDecoded>> FDecoded;
  // What Shared gives while no skin is loaded.
  TBitmap FNone;

  // The frame or bitmap, decoded on first use; nullptr while no skin is loaded.
  TDecoded* Find(const TzizIzarReader& Reader, const std::string& Name, std::int32_t Index, std::int32_t Count);
};

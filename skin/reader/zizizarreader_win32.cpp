#include "exceptions.h"
#include "graphics.h"
#include "memorystream.h"
#include "zizizarbitmaps.h"
#include "zizizarreader.h"

bool TzizIzarReader::GetBitmap(const std::string& Name, TBitmap& Bitmap) const {
  const auto Bytes = BitmapBytes(Name);
  if (!Bytes) return false;
  TReadOnlyMemoryStream Stream(Bytes->data(), static_cast<std::int64_t>(Bytes->size()));
  // Painters ask for bitmaps while they paint, where nothing may be raised:
  // bytes that are no bitmap, or one the system cannot hold, read as missing.
  try {
    Bitmap.LoadFromStream(Stream);
  } catch (const Exception&) {
    return false;
  }
  return true;
}

bool TzizIzarReader::GetBitmapFrame(const std::string& Name, TBitmap& Bitmap, std::int32_t Index,
                                    std::int32_t Count) const {
  if (!FLoaded) return false;
  TBitmap Strip;
  const bool Found = GetBitmap(Name, Strip);
  ExtractFrame(Strip, Bitmap, Count, Index);
  return Found;
}

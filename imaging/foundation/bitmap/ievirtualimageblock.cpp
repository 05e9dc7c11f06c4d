#include "ievirtualimageblock.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "ielimits.h"

namespace {

// Rows are padded to 4 bytes, as in a device-independent bitmap.
constexpr std::int32_t BlockRowAlignment = 32;

// Block rows run bottom-up: block row I is the plane's row Height − 1 − I.
// Only the bytes that hold pixels are taken; the rest of a block row (and a
// missing row) is zeros, so no stale memory reaches the file.
void CopyPlaneIntoBlock(TIEBaseBitmap& Plane, std::int32_t Height, std::int32_t RowLength, std::uint8_t* Block) {
  TIERowAccessScope Access(Plane, ieraRead);
  const std::int32_t PlaneHeight = Plane.GetHeight();
  const std::int32_t PixelBytes = IERowLengthOrZero(Plane.GetWidth(), Plane.GetBitCount(), 8);
  const std::size_t Bytes = static_cast<std::size_t>(std::clamp(PixelBytes, 0, RowLength));
  for (std::int32_t I = 0; I < Height; ++I) {
    std::uint8_t* To = Block + static_cast<std::ptrdiff_t>(I) * RowLength;
    const std::int32_t Row = Height - 1 - I;
    const std::uint8_t* From = Row < PlaneHeight ? Plane.GetRow(Row) : nullptr;
    const std::size_t Copied = From != nullptr ? Bytes : 0;
    if (Copied > 0) std::memcpy(To, From, Copied);
    std::memset(To + Copied, 0, static_cast<std::size_t>(RowLength) - Copied);
  }
}

void CopyBlockIntoPlane(const std::uint8_t* Block, std::int32_t Height, std::int32_t RowLength, TIEBitmap& Plane) {
  TIERowAccessScope Access(Plane, ieraWrite);
  const std::int32_t Rows = std::min(Height, Plane.GetHeight());
  const std::size_t Bytes = static_cast<std::size_t>(std::clamp(Plane.GetRowLength(), 0, RowLength));
  for (std::int32_t I = 0; I < Height; ++I) {
    const std::int32_t Row = Height - 1 - I;
    if (Row >= Rows) continue;
    std::uint8_t* To = Plane.GetRow(Row);
    if (To != nullptr) std::memcpy(To, Block + static_cast<std::ptrdiff_t>(I) * RowLength, Bytes);
  }
}

}  // namespace

std::optional<TIEVirtualImageLayout> IEVirtualImageLayout(std::int32_t Width, std::int32_t Height,
                                                          std::int32_t BitCount, TIEBitmapPixelFormat PixelFormat,
                                                          bool HasAlpha) {
  if (PixelFormat == ieNoFormat || PixelFormat >= IEPixelFormatCount || BitCount != IEBitmapBitCount[PixelFormat]) {
    return std::nullopt;
  }
  if (!IEImageSizeAllowed(Width, Height, BitCount, BlockRowAlignment)) return std::nullopt;
  if (HasAlpha && !IEImageSizeAllowed(Width, Height, 8, BlockRowAlignment)) return std::nullopt;
  TIEVirtualImageLayout Layout;
  Layout.Width = Width;
  Layout.Height = Height;
  Layout.BitCount = BitCount;
  Layout.PixelFormat = PixelFormat;
  Layout.HasAlpha = HasAlpha;
  // Both gates passed: each plane fits in 31-bit rows and the limits' bytes,
  // so the sums below stay far inside 64 bits.
  Layout.RowLength = IERowLengthOrZero(Width, BitCount, BlockRowAlignment);
  Layout.Size = std::int64_t{Layout.RowLength} * Height;
  if (HasAlpha) {
    Layout.AlphaRowLength = IERowLengthOrZero(Width, 8, BlockRowAlignment);
    Layout.Size += 1 + std::int64_t{Layout.AlphaRowLength} * Height;
  }
  return Layout;
}

std::optional<TIEVirtualImageLayout> IEVirtualImageLayoutOf(TIEBaseBitmap& Bitmap) {
  const auto* Full = dynamic_cast<const TIEBitmap*>(&Bitmap);
  return IEVirtualImageLayout(Bitmap.GetWidth(), Bitmap.GetHeight(), Bitmap.GetBitCount(), Bitmap.GetPixelFormat(),
                              Full != nullptr && Full->HasAlpha());
}

void IEWriteVirtualImageBlock(TIEBaseBitmap& Bitmap, const TIEVirtualImageLayout& Layout, std::uint8_t* Block) {
  CopyPlaneIntoBlock(Bitmap, Layout.Height, Layout.RowLength, Block);
  if (!Layout.HasAlpha) return;
  std::uint8_t* const Solid = Block + Layout.SolidOffset();
  auto* Full = dynamic_cast<TIEBitmap*>(&Bitmap);
  TIEBitmap* const Alpha = Full != nullptr && Full->HasAlpha() ? Full->GetAlphaBitmap() : nullptr;
  // Layout describes Bitmap, so the channel is there; were it not, the block
  // would say opaque, and alpha rows of an opaque block are never read.
  *Solid = Alpha == nullptr || Alpha->Solid ? 1 : 0;
  if (Alpha != nullptr) CopyPlaneIntoBlock(*Alpha, Layout.Height, Layout.AlphaRowLength, Solid + 1);
}

bool IEReadVirtualImageBlock(const std::uint8_t* Block, const TIEVirtualImageLayout& Layout, TIEBitmap& Bitmap) {
  if (Bitmap.GetPixelFormat() != Layout.PixelFormat || Bitmap.GetWidth() != Layout.Width ||
      Bitmap.GetHeight() != Layout.Height) {
    if (!Bitmap.AllocatePixels(Layout.Width, Layout.Height, Layout.PixelFormat)) return false;
  }
  CopyBlockIntoPlane(Block, Layout.Height, Layout.RowLength, Bitmap);
  const std::uint8_t* const Solid = Block + Layout.SolidOffset();
  if (!Layout.HasAlpha || *Solid != 0) {
    Bitmap.DropAlpha(false, 0);
    return true;
  }
  TIEBitmap* const Alpha = Bitmap.GetAlphaBitmap();
  if (Alpha == nullptr) return true;
  Alpha->Solid = false;
  CopyBlockIntoPlane(Solid + 1, Layout.Height, Layout.AlphaRowLength, *Alpha);
  return true;
}

// TIEBitmap's palette, alpha channel and single-pixel accessors.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "iebitmap.h"
#include "iecolorconvert.h"

namespace {

// Pixels of multi-byte formats, read and written without alignment demands.
template <typename T>
T LoadPixel(const std::uint8_t* Row, std::int32_t X) {
  // The stride is sizeof(T), so T must be exactly as large as a stored pixel. X is not checked.
  T Value;
  std::memcpy(&Value, Row + sizeof(T) * static_cast<std::size_t>(X), sizeof(T));
  return Value;
}

// The counterpart of LoadPixel, with the same demands on T and X.
template <typename T>
void StorePixel(std::uint8_t* Row, std::int32_t X, const T& Value) {
  std::memcpy(Row + sizeof(T) * static_cast<std::size_t>(X), &Value, sizeof(T));
}

}  // namespace

TIEColorBGR TIEBitmap::GetPaletteColor(std::int32_t Index) const {
  // GetPixelAsBGR depends on this check: a pixel byte may be larger than the last index of a short
  // palette.
  if (Index < 0 || Index >= FPaletteLength) return TIEColorBGR{};
  return FPalette[static_cast<std::size_t>(Index)];
}

void TIEBitmap::SetPaletteColor(std::int32_t Index, TIEColorBGR Color) {
  if (Index >= 0 && Index < FPaletteLength) FPalette[static_cast<std::size_t>(Index)] = Color;
  // Sends the whole palette to the host after each single change; it does nothing when the pixels
  // are not in a host.
  UpdateTBitmapPalette();
}

void TIEBitmap::ClonePaletteInto(TIEBaseBitmap& Dest) {
  auto* Target = dynamic_cast<TIEBitmap*>(&Dest);
  // Cloning onto itself must stop here, as the reset below would destroy the source palette.
  if (Target == nullptr || Target == this) return;
  Target->FPalette.reset();
  // Length 0 goes with the null palette, so the target stays consistent if the source has no
  // palette or the allocation fails.
  Target->FPaletteLength = 0;
  Target->UsedColors = 256;
  if (FPaletteLength == 0) return;
  // Room for 256 entries is taken whatever the length; after a clone of 16 colours the other 240
  // stay zero.
  Target->FPalette.reset(new (std::nothrow) TIEColorBGR[256]());
  if (!Target->FPalette) return;
  std::copy_n(FPalette.get(), FPaletteLength, Target->FPalette.get());
  Target->FPaletteLength = FPaletteLength;
  Target->UsedColors = UsedColors;
  Target->UpdateTBitmapPalette();
}

// Creates the channel on first use, with the size and location of the pixels. The bitmap keeps
// ownership of the result. A bitmap that is itself an alpha channel has none and gives nullptr.
TIEBitmap* TIEBitmap::GetAlphaBitmap() {
  if (FServesAsAlpha) return nullptr;
  if (!FAlphaBitmap) FAlphaBitmap = CreateAlpha(FWidth, FHeight, FLocation);
  return FAlphaBitmap.get();
}

void TIEBitmap::SetAlphaBitmap(std::unique_ptr<TIEBitmap> Alpha) {
  // The flag stops the channel from growing an alpha of its own and makes SyncFromTBitmap read its
  // 8-bit host as grey whatever the colour table.
  if (Alpha) Alpha->FServesAsAlpha = true;
  FAlphaBitmap = std::move(Alpha);
}

// Blending is done for ie24RGB only; with any other format Merge has no effect and the channel is
// simply discarded.
void TIEBitmap::DropAlpha(bool Merge, std::int32_t Background) {
  if (FServesAsAlpha || !FAlphaBitmap) return;
  if (Merge && FPixelFormat == ie24RGB) {
    const TIEColorBGR Bg = TColorToColorBGR(Background);
    // Blue first, to match the byte order of the pixels that the loop over C walks through.
    const std::int32_t BgChannels[3] = {Bg.b, Bg.g, Bg.r};
    TIERowAccessScope AlphaAccess(*FAlphaBitmap, ieraRead);
    for (std::int32_t Y = 0; Y < FHeight; ++Y) {
      const std::uint8_t* Alpha = FAlphaBitmap->GetRowPinned(Y);
      std::uint8_t* Pixel = GetRow(Y);
      for (std::int32_t X = 0; X < FWidth; ++X, Pixel += 3) {
        // Scaling by 1024 and shifting by 18 divides by 256, rounding down. A channel of 200 over
        // background 0 at alpha 255 gives 200 * 255 / 256, stored as 199. The largest product, 255
        // * 255 * 1024, fits in 32 bits.
        const std::int32_t A = Alpha[X] * 1024;
        for (int C = 0; C < 3; ++C) {
          // An arithmetic shift of the signed product, as the blend is defined.
          Pixel[C] = static_cast<std::uint8_t>(BgChannels[C] + ((Pixel[C] - BgChannels[C]) * A >> 18));
        }
      }
      FAlphaBitmap->UnpinRow(Y);
    }
  }
  FAlphaBitmap.reset();
}

std::uint8_t TIEBitmap::GetAlphaAt(std::int32_t X, std::int32_t Y) {
  if (FServesAsAlpha) return GetRow(Y)[X];
  // Even a read can allocate the channel, because GetAlphaBitmap creates it when it is absent.
  return GetAlphaBitmap()->GetRow(Y)[X];
}

void TIEBitmap::SetAlphaAt(std::int32_t X, std::int32_t Y, std::uint8_t Value) {
  if (FServesAsAlpha) {
    GetRow(Y)[X] = Value;
  } else {
    GetAlphaBitmap()->SetPixel8(X, Y, Value);
  }
  // SetPixel8 has cleared the flag of the channel only; this clears the one of the bitmap that
  // owns it.
  if (Value != 255) Solid = false;
}

std::uint8_t TIEBitmap::GetPixel8(std::int32_t X, std::int32_t Y) const { return GetRow(Y)[X]; }

void TIEBitmap::SetPixel8(std::int32_t X, std::int32_t Y, std::uint8_t Value) {
  GetRow(Y)[X] = Value;
  // The flag is only ever lowered here: one value of 255 says nothing about the other pixels, so
  // writing it cannot restore Solid.
  if (Value != 255) Solid = false;
}

std::uint16_t TIEBitmap::GetPixel16(std::int32_t X, std::int32_t Y) const {
  return LoadPixel<std::uint16_t>(GetRow(Y), X);
}

void TIEBitmap::SetPixel16(std::int32_t X, std::int32_t Y, std::uint16_t Value) {
  StorePixel(GetRow(Y), X, Value);
  // Full scale is 65535 for 16-bit samples, the counterpart of 255 in SetPixel8.
  if (Value != 65535) Solid = false;
}

float TIEBitmap::GetPixelFloat(std::int32_t X, std::int32_t Y) const { return LoadPixel<float>(GetRow(Y), X); }

void TIEBitmap::SetPixelFloat(std::int32_t X, std::int32_t Y, float Value) {
  StorePixel(GetRow(Y), X, Value);
  // Full scale is 1.0 for float samples, and values above it leave the flag alone.
  if (Value < 1.0f) Solid = false;
}

std::uint32_t TIEBitmap::GetPixelCMYK(std::int32_t X, std::int32_t Y) const {
  return LoadPixel<std::uint32_t>(GetRow(Y), X);
}

void TIEBitmap::SetPixelCMYK(std::int32_t X, std::int32_t Y, std::uint32_t Value) { StorePixel(GetRow(Y), X, Value); }

TIEColorBGR TIEBitmap::GetPixelBGR(std::int32_t X, std::int32_t Y) const {
  return LoadPixel<TIEColorBGR>(GetRow(Y), X);
}

void TIEBitmap::SetPixelBGR(std::int32_t X, std::int32_t Y, TIEColorBGR Color) { *GetPixelBGRPtr(X, Y) = Color; }

// Points straight into the row, so writes through it change the bitmap and it is valid only as
// long as the row is. Pixels must be three bytes wide.
TIEColorBGR* TIEBitmap::GetPixelBGRPtr(std::int32_t X, std::int32_t Y) {
  return reinterpret_cast<TIEColorBGR*>(GetRow(Y) + 3 * static_cast<std::ptrdiff_t>(X));
}

TIEColorRGB48 TIEBitmap::GetPixelBGR48(std::int32_t X, std::int32_t Y) const {
  return LoadPixel<TIEColorRGB48>(GetRow(Y), X);
}

void TIEBitmap::SetPixelBGR48(std::int32_t X, std::int32_t Y, TIEColorRGB48 Color) {
  StorePixel(GetRow(Y), X, Color);
  if (Color.r < 65535 || Color.g < 65535 || Color.b < 65535) Solid = false;
}

// Reduces any supported format to 8 bits per channel for a single pixel, choosing the conversion
// by the current pixel format.
TIEColorBGR TIEBitmap::GetPixelAsBGR(std::int32_t X, std::int32_t Y) const {
  const std::uint8_t* Row = GetRow(Y);
  switch (FPixelFormat) {
    case ie1g: {
      const std::uint8_t V = GetRowBit(Row, X) ? 255 : 0;
      return MakeColorBGR(V, V, V);
    }
    case ie8p: return GetPaletteColor(Row[X]);
    case ie8g: return MakeColorBGR(Row[X], Row[X], Row[X]);
    case ieGray16: {
      // Keeps the high byte, so 0x1234 reads as 0x12.
      const std::uint8_t V = static_cast<std::uint8_t>(LoadPixel<std::uint16_t>(Row, X) >> 8);
      return MakeColorBGR(V, V, V);
    }
    case ie24RGB:
    case ieRGB32: {
      // Both formats store blue, green, red in that order; the fourth byte of ieRGB32 is skipped.
      const std::uint8_t* P = Row + static_cast<std::ptrdiff_t>(X) * (FPixelFormat == ie24RGB ? 3 : 4);
      return MakeColorBGR(P[2], P[1], P[0]);
    }
    case ie32f: {
      // The low byte of Trunc(value × 255); a value from a damaged file that
      // no integer holds reads as 0.
      const long double Scaled = LoadPixel<float>(Row, X) * 255.0L;
      // The bound lies below 2^63, about 9.22e18, so the conversion to a 64-bit integer is
      // defined; infinities and NaN fail the first test.
      const bool Representable = std::isfinite(Scaled) && std::fabs(Scaled) < 9.0e18L;
      // Values outside 0 to 1 wrap instead of clamping: 1.5 scales to 382.5, truncates to 382 and
      // leaves 126 as its low byte.
      const std::uint8_t V = static_cast<std::uint8_t>(Representable ? static_cast<std::int64_t>(Scaled) : 0);
      return MakeColorBGR(V, V, V);
    }
    case ieCMYK: return CMYKToRGB(LoadPixel<TIEColorCMYK>(Row, X));
    case ieRGB48: {
      const TIEColorRGB48 C = LoadPixel<TIEColorRGB48>(Row, X);
      return MakeColorBGR(static_cast<std::uint8_t>(C.r >> 8), static_cast<std::uint8_t>(C.g >> 8),
                          static_cast<std::uint8_t>(C.b >> 8));
    }
    case ieCIELab: return CIELabToRGB(LoadPixel<TIELabColor>(Row, X));
    // A format without a case, such as ieNoFormat, reads as black.
    default: return MakeColorBGR(0, 0, 0);
  }
}

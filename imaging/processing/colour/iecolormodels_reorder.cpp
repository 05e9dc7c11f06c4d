#include <array>
#include <cmath>
#include <cstddef>

#include "iecolormodels.h"

namespace {

constexpr std::int32_t BytesPerPixel = 3;

// Source byte of each destination byte. Letters past the end of Order count as
// unknown ones, so a short order text reads nothing beyond it.
std::array<std::int32_t, BytesPerPixel> SourceBytesOf(std::string_view Order) {
  std::array<std::int32_t, BytesPerPixel> Sources{};
  for (std::size_t Dest = 0; Dest < Sources.size() && Dest < Order.size(); ++Dest) {
    switch (Order[Dest]) {
      case 'G':
      case 'g': Sources[Dest] = 1; break;
      case 'R':
      case 'r': Sources[Dest] = 2; break;
      default: Sources[Dest] = 0; break;  // B and every other letter
    }
  }
  return Sources;
}

}  // namespace

void ReorderChannels(TIEBitmap& Bitmap, std::string_view Order, TObject* Sender, const TIEProgressEvent& OnProgress) {
  // Pixels of another size would be read past the end of their rows.
  if (Bitmap.GetBitCount() != BytesPerPixel * 8) return;
  const std::array<std::int32_t, BytesPerPixel> Sources = SourceBytesOf(Order);
  const std::int32_t Width = Bitmap.GetWidth();
  const std::int32_t Height = Bitmap.GetHeight();
  TIERowAccessScope Access(Bitmap, ieraRead | ieraWrite);
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    std::uint8_t* Pixel = Bitmap.GetRow(Y);
    if (Pixel != nullptr) {
      for (std::int32_t X = 0; X < Width; ++X, Pixel += BytesPerPixel) {
        const std::array<std::uint8_t, BytesPerPixel> Source{Pixel[0], Pixel[1], Pixel[2]};
        for (std::int32_t Dest = 0; Dest < BytesPerPixel; ++Dest) Pixel[Dest] = Source[Sources[Dest]];
      }
    }
    if (OnProgress) {
      OnProgress(Sender, static_cast<std::int32_t>(std::trunc(static_cast<long double>(Y) / Height * 100)));
    }
  }
}

/*
 * Builds each result in a new 24-bit bitmap and assigns it over the destination at the end, so
 * pixels still to be read are never overwritten. The three rotations differ only in the size and
 * the coordinate rule they hand to Turn, which copies pixel by pixel; frame cutting leaves the
 * copying to BitBlt. Row addresses are gathered once per bitmap rather than asked for at every
 * pixel.
 */
#include <cstring>
#include <vector>

#include "graphics.h"
#include "types.h"
#include "zizizarbitmaps.h"

namespace {

constexpr std::int32_t PixelBytes = 3;

// The first byte of every row, top to bottom.
std::vector<std::uint8_t*> Rows(TBitmap& Bitmap) {
  std::vector<std::uint8_t*> Result(static_cast<std::size_t>(Bitmap.Height()));
  for (std::int32_t Y = 0; Y < Bitmap.Height(); ++Y) Result[Y] = static_cast<std::uint8_t*>(Bitmap.ScanLine(Y));
  return Result;
}

// Moves every pixel of Bitmap to Place(x, y, W, H) of a bitmap of the turned
// size (H x W when Sideways).
template <typename TPlace>
void Turn(TBitmap& Bitmap, bool Sideways, TPlace Place) {
  const std::int32_t Width = Bitmap.Width();
  const std::int32_t Height = Bitmap.Height();
  TBitmap Turned;
  Turned.SetPixelFormat(pf24bit);
  if (Sideways) {
    Turned.SetSize(Height, Width);
  } else {
    Turned.SetSize(Width, Height);
  }
  if (Width > 0 && Height > 0) {
    // Both bitmaps need 3-byte pixels before their rows are taken, since the copy steps by
    // PixelBytes in each.
    Bitmap.SetPixelFormat(pf24bit);
    const std::vector<std::uint8_t*> From = Rows(Bitmap);
    const std::vector<std::uint8_t*> To = Rows(Turned);
    for (std::int32_t Y = 0; Y < Height; ++Y) {
      for (std::int32_t X = 0; X < Width; ++X) {
        const TPoint P = Place(X, Y, Width, Height);
        std::memcpy(To[P.Y] + P.X * PixelBytes, From[Y] + X * PixelBytes, PixelBytes);
      }
    }
  }
  Bitmap.Assign(&Turned);
}

}  // namespace

void ExtractFrame(TBitmap& Source, TBitmap& Target, std::int32_t Count, std::int32_t Index) {
  const std::int32_t FrameWidth = Count >= 1 ? Source.Width() / Count : 0;
  TBitmap Frame;
  Frame.SetPixelFormat(pf24bit);
  Frame.SetSize(FrameWidth, Source.Height());
  if (FrameWidth > 0 && Source.Height() > 0) {
    // In a strip 100 wide with Count 3 a frame is 33 wide: Index 3 starts at column 66, and column
    // 99 is dropped.
    BitBlt(Frame.Canvas().Handle(), 0, 0, FrameWidth, Source.Height(), Source.Canvas().Handle(),
           FrameWidth * (Index - 1), 0, SRCCOPY);
  }
  Target.Assign(&Frame);
}

void RotateCounterClockwise(TBitmap& Bitmap) {
  // In a 4 x 2 bitmap (3, 0) goes to (0, 0) and (0, 1) to (1, 3) of the 2 x 4 result.
  Turn(Bitmap, true, [](std::int32_t X, std::int32_t Y, std::int32_t W, std::int32_t) { return TPoint{Y, W - 1 - X}; });
}

void Rotate180(TBitmap& Bitmap) {
  Turn(Bitmap, false, [](std::int32_t X, std::int32_t Y, std::int32_t W, std::int32_t H) {
    return TPoint{W - 1 - X, H - 1 - Y};
  });
}

void RotateClockwise(TBitmap& Bitmap) {
  Turn(Bitmap, true, [](std::int32_t X, std::int32_t Y, std::int32_t, std::int32_t H) { return TPoint{H - 1 - Y, X}; });
}

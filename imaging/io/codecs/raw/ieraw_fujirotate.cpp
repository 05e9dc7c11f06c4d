#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "iebitmap.h"
#include "ieraw_decoding.h"
#include "ieraw_develop.h"

namespace {

template <typename TSample>
using TRotatedPixel = std::array<TSample, 3>;

template <typename TSample>
std::vector<TRotatedPixel<TSample>> ReadRow(TIEBitmap& Bitmap, std::int32_t Row, const char* Routine) {
  auto Pixels = AllocateWorkingBuffer<TRotatedPixel<TSample>>(static_cast<std::size_t>(Bitmap.GetWidth()), Routine);
  std::memcpy(Pixels.data(), Bitmap.GetRow(Row), Pixels.size() * sizeof(TRotatedPixel<TSample>));
  return Pixels;
}

template <typename TSample>
bool IsBlack(const TRotatedPixel<TSample>& Pixel) {
  return Pixel[0] == 0 && Pixel[1] == 0 && Pixel[2] == 0;
}

// The mean of four pixels, channel by channel.
template <typename TSample>
TRotatedPixel<TSample> Mean(const TRotatedPixel<TSample>& A, const TRotatedPixel<TSample>& B,
                            const TRotatedPixel<TSample>& C, const TRotatedPixel<TSample>& D) {
  TRotatedPixel<TSample> Result;
  for (std::size_t Channel = 0; Channel < 3; ++Channel) {
    Result[Channel] = static_cast<TSample>((A[Channel] + B[Channel] + C[Channel] + D[Channel]) / 4);
  }
  return Result;
}

// The sensor's picture stands on its corner, the corners touching the first
// row between columns Left and Right: its pixels go into a grid of
// 2 (width - Left) - 4 rows by Right columns, and each output row takes a
// grid row's pixels at even places and the mean of their four neighbours in
// between. Pixels that neither rule reaches take the pixel above them, the
// first column takes the second and the last row the one above it.
template <typename TSample>
void FujiRotate(TIEBitmap& Bitmap, const char* Routine) {
  using TPixel = TRotatedPixel<TSample>;
  const std::int32_t Width = Bitmap.GetWidth();
  const std::int32_t Height = Bitmap.GetHeight();
  const std::string Failure = std::string(": Cannot turn the picture upright in ") + Routine + "()";
  if (Width <= 0 || Height <= 0) throw Exception(Failure);

  std::int32_t Left = -1;
  std::int32_t Right = -1;
  const std::vector<TPixel> FirstRow = ReadRow<TSample>(Bitmap, 0, Routine);
  for (std::int32_t Column = 0; Column < Width; ++Column) {
    if (IsBlack<TSample>(FirstRow[static_cast<std::size_t>(Column)])) continue;
    if (Left < 0) Left = Column;
    Right = Column;
  }
  // No corner in the first row, or one that leaves no picture.
  const std::int64_t Rows = 2 * (std::int64_t{Width} - Left) - 4;
  if (Left < 0 || Right <= 0 || Rows <= 0) throw Exception(Failure);
  const std::uint64_t Cells = static_cast<std::uint64_t>(Rows) * static_cast<std::uint64_t>(Right);
  if (Rows > INT32_MAX || Cells > SIZE_MAX / sizeof(TPixel)) {
    throw Exception(std::string(": Out of memory in ") + Routine + "()");
  }

  const auto GridWidth = static_cast<std::size_t>(Right);
  std::vector<TPixel> Grid = AllocateWorkingBuffer<TPixel>(static_cast<std::size_t>(Cells), Routine);
  const auto GridAt = [&](std::int64_t Row, std::int64_t Column) -> TPixel& {
    return Grid[static_cast<std::size_t>(Row) * GridWidth + static_cast<std::size_t>(Column)];
  };
  for (std::int32_t Row = 0; Row < Height; ++Row) {
    const std::vector<TPixel> Pixels = ReadRow<TSample>(Bitmap, Row, Routine);
    for (std::int32_t Column = 0; Column < Width; ++Column) {
      const std::int64_t GridRow = std::int64_t{Row} + Column - (Right + 1) + 6;
      // Rounded toward zero, as the grid's diagonal layout asks.
      const std::int64_t GridColumn = (std::int64_t{Column} + Right - Row - 1) / 2;
      if (GridRow >= 0 && GridRow < Rows && GridColumn >= 0 && GridColumn < Right) {
        GridAt(GridRow, GridColumn) = Pixels[static_cast<std::size_t>(Column)];
      }
    }
  }

  const std::int64_t TurnedWidth = 2 * std::int64_t{Right};
  TIEBitmap Turned;
  if (!Turned.AllocatePixels(static_cast<std::int32_t>(TurnedWidth), static_cast<std::int32_t>(Rows),
                             Bitmap.GetPixelFormat())) {
    throw Exception(std::string(": Out of memory in ") + Routine + "()");
  }
  std::vector<TPixel> Above = AllocateWorkingBuffer<TPixel>(static_cast<std::size_t>(TurnedWidth), Routine);
  std::vector<TPixel> Out = Above;
  const std::size_t RowBytes = Out.size() * sizeof(TPixel);
  for (std::int64_t OutRow = 0; OutRow < Rows - 1; ++OutRow) {
    const std::int64_t K = OutRow + 1;
    for (std::int64_t M = 1; M < TurnedWidth; ++M) {
      TPixel& Pixel = Out[static_cast<std::size_t>(M)];
      if ((K + M) % 2 == 0) {
        Pixel = GridAt(K, M / 2);
      } else if (K - 1 < Rows - 2 && M - 1 < TurnedWidth - 2) {
        const bool OddRow = K % 2 == 1;
        const TPixel& Side0 = OddRow ? GridAt(K, M / 2 - 1) : GridAt(K, M / 2);
        const TPixel& Side1 = OddRow ? GridAt(K, M / 2) : GridAt(K, M / 2 + 1);
        Pixel = Mean<TSample>(GridAt(K - 1, M / 2), Side0, GridAt(K + 1, M / 2), Side1);
      } else {
        Pixel = Above[static_cast<std::size_t>(M)];
      }
    }
    Out[0] = Out[1];
    std::memcpy(Turned.GetRow(static_cast<std::int32_t>(OutRow)), Out.data(), RowBytes);
    std::swap(Above, Out);
  }
  std::memcpy(Turned.GetRow(static_cast<std::int32_t>(Rows - 1)), Above.data(), RowBytes);
  Turned.MoveTo(Bitmap);
}

}  // namespace

void fuji_rotate48(TIEBitmap& Bitmap) { FujiRotate<std::uint16_t>(Bitmap, "fuji_rotate48"); }

void fuji_rotate24(TIEBitmap& Bitmap) { FujiRotate<std::uint8_t>(Bitmap, "fuji_rotate24"); }

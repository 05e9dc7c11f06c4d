#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "iebitmap.h"
#include "ieraw_decoding.h"
#include "ieraw_develop.h"

namespace {

constexpr std::size_t FujiChannels = 3;

// The samples of the bitmap's row Row, into Samples (a row's worth): with a
// temporary file for storage, a row of the bitmap stays valid only until the
// next is asked for.
template <typename TSample>
void ReadRow(TIEBitmap& Bitmap, std::int32_t Row, std::vector<TSample>& Samples) {
  std::memcpy(Samples.data(), Bitmap.GetRow(Row), Samples.size() * sizeof(TSample));
}

// The first and last columns of the row whose pixels are not black; -1 for
// both in a black row.
template <typename TSample>
void LitColumns(const std::vector<TSample>& Samples, std::int32_t& Left, std::int32_t& Right) {
  Left = -1;
  Right = -1;
  const std::size_t Width = Samples.size() / FujiChannels;
  for (std::size_t Column = 0; Column < Width; ++Column) {
    const TSample* Pixel = &Samples[Column * FujiChannels];
    if (Pixel[0] == 0 && Pixel[1] == 0 && Pixel[2] == 0) continue;
    if (Left < 0) Left = static_cast<std::int32_t>(Column);
    Right = static_cast<std::int32_t>(Column);
  }
}

// The pixels of the picture in a grid of Rows x Right: pixel (Row, Column)
// goes to grid row Row + Column - Right + 5 and grid column
// (Column + Right - Row - 1) / 2 rounded toward zero, where they fall inside
// it. The columns of a picture row that land inside are found once per row;
// where two pixels land in one place (grid column 0 takes both -1 / 2 and
// 1 / 2), the lower row's, stored later, stays.
template <typename TSample>
void FillGrid(TIEBitmap& Bitmap, std::int32_t Right, std::int64_t Rows, std::vector<TSample>& Source, TSample* Cells) {
  const std::int64_t Width = Bitmap.GetWidth();
  const auto GridRowSamples = static_cast<std::size_t>(Right) * FujiChannels;
  for (std::int32_t Row = 0; Row < Bitmap.GetHeight(); ++Row) {
    const std::int64_t First = std::max({std::int64_t{0}, std::int64_t{Right} - 5 - Row, std::int64_t{Row} - Right});
    const std::int64_t Last = std::min({Width - 1, Rows + Right - 6 - Row, std::int64_t{Row} + Right});
    if (First > Last) continue;
    ReadRow(Bitmap, Row, Source);
    const TSample* const Pixels = Source.data();
    for (std::int64_t Column = First; Column <= Last; ++Column) {
      const std::int64_t Diagonal = Column + Right - Row - 1;
      const auto GridColumn = static_cast<std::size_t>(Diagonal < 0 ? 0 : Diagonal / 2);
      const auto GridRow = static_cast<std::size_t>(Row + Column - Right + 5);
      TSample* const Cell = &Cells[GridRow * GridRowSamples + GridColumn * FujiChannels];
      const TSample* const Pixel = &Pixels[static_cast<std::size_t>(Column) * FujiChannels];
      Cell[0] = Pixel[0];
      Cell[1] = Pixel[1];
      Cell[2] = Pixel[2];
    }
  }
}

// Output row GridRow - 1 (into Out) from grid row GridRow: each place of
// the grid row's parity takes grid pixel Place / 2; each other place the
// mean of its four grid neighbours, above and below at Place / 2 and beside
// at (Place - 1) / 2 and (Place + 1) / 2, when the grid row has rows on both
// sides and the place is not the last; otherwise the pixel above it, in the
// output row before (Above). Place 0 repeats place 1.
template <typename TSample>
void TurnRow(const TSample* Grid, std::size_t GridWidth, std::int64_t Rows, std::int64_t GridRow,
             const std::vector<TSample>& Above, std::vector<TSample>& Out) {
  const std::size_t Width = 2 * GridWidth;
  const std::size_t GridRowSamples = GridWidth * FujiChannels;
  const std::size_t CopyStart = GridRow % 2 == 1 ? 1 : 2;
  const TSample* const Middle = &Grid[static_cast<std::size_t>(GridRow) * GridRowSamples];
  TSample* const Samples = Out.data();
  for (std::size_t Place = CopyStart; Place < Width; Place += 2) {
    const TSample* const Pixel = &Middle[Place / 2 * FujiChannels];
    TSample* const Sample = &Samples[Place * FujiChannels];
    Sample[0] = Pixel[0];
    Sample[1] = Pixel[1];
    Sample[2] = Pixel[2];
  }
  std::size_t Place = 3 - CopyStart;
  if (GridRow < Rows - 1) {
    const TSample* const Up = Middle - GridRowSamples;
    const TSample* const Down = Middle + GridRowSamples;
    for (; Place + 1 < Width; Place += 2) {
      const TSample* const A = &Up[Place / 2 * FujiChannels];
      const TSample* const B = &Middle[(Place - 1) / 2 * FujiChannels];
      const TSample* const C = &Down[Place / 2 * FujiChannels];
      const TSample* const D = &Middle[(Place + 1) / 2 * FujiChannels];
      TSample* const Sample = &Samples[Place * FujiChannels];
      for (std::size_t Channel = 0; Channel < FujiChannels; ++Channel) {
        Sample[Channel] = static_cast<TSample>((A[Channel] + B[Channel] + C[Channel] + D[Channel]) / 4);
      }
    }
  }
  for (; Place < Width; Place += 2) {
    std::memcpy(&Samples[Place * FujiChannels], &Above[Place * FujiChannels], FujiChannels * sizeof(TSample));
  }
  std::memcpy(&Samples[0], &Samples[FujiChannels], FujiChannels * sizeof(TSample));
}

// The sensor's picture stands on its corner, the corners touching the first
// row between columns Left and Right: its pixels go into a grid of
// 2 (width - Left) - 4 rows by Right columns, and each output row takes a
// grid row's pixels at even places and the mean of their four neighbours in
// between. Pixels that neither rule reaches take the pixel above them, the
// first column takes the second and the last row the one above it.
template <typename TSample>
void FujiRotate(TIEBitmap& Bitmap, const char* Routine) {
  const std::int32_t Width = Bitmap.GetWidth();
  const std::int32_t Height = Bitmap.GetHeight();
  const std::string Failure = std::string(": Cannot turn the picture upright in ") + Routine + "()";
  if (Width <= 0 || Height <= 0) throw Exception(Failure);

  std::vector<TSample> Source = AllocateWorkingBuffer<TSample>(static_cast<std::size_t>(Width) * FujiChannels, Routine);
  ReadRow(Bitmap, 0, Source);
  std::int32_t Left = -1;
  std::int32_t Right = -1;
  LitColumns(Source, Left, Right);
  // No corner in the first row, or one that leaves no picture.
  const std::int64_t Rows = 2 * (std::int64_t{Width} - Left) - 4;
  if (Left < 0 || Right <= 0 || Rows <= 0) throw Exception(Failure);
  const std::int64_t TurnedWidth = 2 * std::int64_t{Right};
  const std::uint64_t Cells = static_cast<std::uint64_t>(Rows) * static_cast<std::uint64_t>(Right);
  const std::string OutOfMemory = std::string(": Out of memory in ") + Routine + "()";
  if (Rows > INT32_MAX || TurnedWidth > INT32_MAX || Cells > SIZE_MAX / (FujiChannels * sizeof(TSample))) {
    throw Exception(OutOfMemory);
  }
  // The turned picture first: one that cannot be had fails before any work.
  TIEBitmap Turned;
  if (!Turned.AllocatePixels(static_cast<std::int32_t>(TurnedWidth), static_cast<std::int32_t>(Rows),
                             Bitmap.GetPixelFormat())) {
    throw Exception(OutOfMemory);
  }

  const auto GridWidth = static_cast<std::size_t>(Right);
  // Zeroed as one block: a vector's elements would be zeroed one by one,
  // which a sanitizer's build makes slow for a grid this size.
  std::unique_ptr<TSample[]> Grid;
  try {
    Grid = std::make_unique<TSample[]>(static_cast<std::size_t>(Cells) * FujiChannels);
  } catch (const std::bad_alloc&) {
    throw Exception(OutOfMemory);
  }
  FillGrid(Bitmap, Right, Rows, Source, Grid.get());

  const auto RowSamples = static_cast<std::size_t>(TurnedWidth) * FujiChannels;
  std::vector<TSample> Above = AllocateWorkingBuffer<TSample>(RowSamples, Routine);
  std::vector<TSample> Out = AllocateWorkingBuffer<TSample>(RowSamples, Routine);
  const std::size_t RowBytes = RowSamples * sizeof(TSample);
  for (std::int64_t OutRow = 0; OutRow < Rows - 1; ++OutRow) {
    TurnRow(Grid.get(), GridWidth, Rows, OutRow + 1, Above, Out);
    std::memcpy(Turned.GetRow(static_cast<std::int32_t>(OutRow)), Out.data(), RowBytes);
    std::swap(Above, Out);
  }
  std::memcpy(Turned.GetRow(static_cast<std::int32_t>(Rows - 1)), Above.data(), RowBytes);
  Turned.MoveTo(Bitmap);
}

}  // namespace

void fuji_rotate48(TIEBitmap& Bitmap) { FujiRotate<std::uint16_t>(Bitmap, "fuji_rotate48"); }

void fuji_rotate24(TIEBitmap& Bitmap) { FujiRotate<std::uint8_t>(Bitmap, "fuji_rotate24"); }

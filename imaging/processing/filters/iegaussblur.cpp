/*
 * Blurs grey or 24-bit pixels with a Gaussian split into a horizontal and a vertical pass, which
 * costs far less than a square kernel. The radius is first turned into a table of integer weights;
 * one line routine then serves rows and columns alike, told by its step how far apart the samples
 * lie. Since that routine must not read what it has written, the callers keep source and
 * destination in separate buffers. The whole-bitmap version works on the rows in place and gathers
 * columns in bands, while the rectangle version does both passes in its own planes and touches the
 * bitmap only to load and store.
 */
#include "iegaussblur.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "exceptions.h"
#include "ielimits.h"

namespace {

// Blurs are defined for a positive radius only; the test also refuses NaN.
bool BlursAtAll(double Radius) { return Radius > 0; }

// A zeroed work buffer of Width × Height samples of Channels bytes, once the
// limits gate has passed its size.
std::vector<std::uint8_t> GatedBuffer(std::int32_t Width, std::int32_t Height, std::int32_t Channels) {
  if (!IEImageSizeAllowed(Width, Height, Channels * 8, 8)) throw EOutOfMemory("Out of memory");
  return std::vector<std::uint8_t>(static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height) *
                                   static_cast<std::size_t>(Channels));
}

// Bytes of the column bands of the vertical pass: the band's pixels of every
// row are read once and written once, whatever the storage.
constexpr std::int64_t ColumnBandBytes = std::int64_t{4} << 20;

}  // namespace

TIEGaussKernel BuildGaussKernel(double Radius) {
  TIEGaussKernel Kernel;
  if (!BlursAtAll(Radius)) {
    // 65536 is 1.0 in 16.16, so a lone centre weight returns each sample unchanged.
    Kernel.Weights[100] = 65536;
    return Kernel;
  }
  std::array<long double, 201> Curve;
  long double Sum = 0;
  for (std::int32_t D = -100; D <= 100; ++D) {
    const long double Ratio = D / static_cast<long double>(Radius);
    // The centre term is exp(0) = 1 whatever the radius, so Sum is at least 1 and the division
    // below cannot fail.
    Curve[D + 100] = std::exp(-(Ratio * Ratio) / 2);
    Sum += Curve[D + 100];
  }
  for (std::size_t I = 0; I < Curve.size(); ++I) {
    // Each weight is rounded on its own, so the total may miss 65536 by up to 100. Even then 65636
    // × 255 + 32768 = 16769948 stays below 2^24, so a blurred sample still fits a byte.
    Kernel.Weights[I] = static_cast<std::uint32_t>(std::nearbyint(Curve[I] * 65536 / Sum));
  }
  // Trimming the zero tails shortens the inner loop of each line. With Radius 1 the weight at
  // distance 4 rounds to 9 and at distance 5 to 0, so HalfWidth becomes 4.
  std::int32_t HalfWidth = 100;
  while (HalfWidth > 1 && Kernel.Weights[100 + HalfWidth] == 0 && Kernel.Weights[100 - HalfWidth] == 0) --HalfWidth;
  Kernel.HalfWidth = static_cast<std::uint8_t>(HalfWidth);
  return Kernel;
}

void GaussBlurRow8(const TIEGaussKernel& Kernel, const std::uint8_t* Source, std::uint8_t* Dest, std::int32_t Count,
                   std::int32_t Step) {
  const std::int32_t HalfWidth = Kernel.HalfWidth;
  for (std::int32_t X = 0; X < Count; ++X) {
    // Starting at 32768, half of 65536, makes the final shift round to nearest instead of down.
    std::uint32_t Sum = 32768;
    for (std::int32_t D = -HalfWidth; D <= HalfWidth; ++D) {
      const std::int32_t At = std::clamp(X + D, 0, Count - 1);
      Sum += Kernel.Weights[100 + D] * Source[static_cast<std::ptrdiff_t>(At) * Step];
    }
    Dest[static_cast<std::ptrdiff_t>(X) * Step] = static_cast<std::uint8_t>(Sum >> 16);
  }
}

void GaussBlurRow24(const TIEGaussKernel& Kernel, const std::uint8_t* Source, std::uint8_t* Dest, std::int32_t Count,
                    std::int32_t Step) {
  for (std::int32_t Channel = 0; Channel < 3; ++Channel) {
    // Shifting both pointers by the channel while stepping by whole pixels keeps the blue, green
    // and red samples apart.
    GaussBlurRow8(Kernel, Source + Channel, Dest + Channel, Count, Step);
  }
}

void GaussianBlurBitmap(TIEBitmap& Bitmap, TObject* Sender, const TIEProgressEvent& OnProgress, double Radius) {
  const TIEBitmapPixelFormat Format = Bitmap.GetPixelFormat();
  if ((Format != ie8g && Format != ie24RGB) || !BlursAtAll(Radius)) return;
  const std::int32_t Width = Bitmap.GetWidth();
  const std::int32_t Height = Bitmap.GetHeight();
  if (Width <= 0 || Height <= 0) return;
  const std::int32_t Channels = Format == ie8g ? 1 : 3;
  const auto BlurLine = Channels == 1 ? GaussBlurRow8 : GaussBlurRow24;
  const TIEGaussKernel Kernel = BuildGaussKernel(Radius);
  const long double Step = 100.0L / (static_cast<long double>(Height) + Width);
  // Done counts finished lines from 0, rows first and then columns. With 100 rows and 300 columns
  // the last report is for 399, 99.75 cut to 99, so 100 is not reached here.
  const auto Report = [&](std::int64_t Done) {
    if (OnProgress) OnProgress(Sender, static_cast<std::int32_t>(std::trunc(Done * Step)));
  };
  const std::size_t RowBytes = static_cast<std::size_t>(Width) * static_cast<std::size_t>(Channels);

  std::vector<std::uint8_t> Line = GatedBuffer(Width, 1, Channels);
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    std::uint8_t* Row = Bitmap.GetRow(Y);
    // The row is blurred back into its own place, so its unblurred samples must be set aside
    // first.
    std::copy_n(Row, RowBytes, Line.begin());
    BlurLine(Kernel, Line.data(), Row, Width, Channels);
    Report(Y);
  }

  // Columns in bands: the band is read from every row into columns of its
  // own, each column blurred, and the band written back.
  const std::int64_t ColumnBytes = static_cast<std::int64_t>(Height) * Channels;
  // As many columns as fit in 4 MiB, but at least one: a 24-bit image 3000 rows high has 9000
  // bytes a column, giving bands of 466 columns.
  const auto BandWidth = static_cast<std::int32_t>(std::clamp<std::int64_t>(ColumnBandBytes / ColumnBytes, 1, Width));
  std::vector<std::uint8_t> Band = GatedBuffer(Height, BandWidth, Channels);
  std::vector<std::uint8_t> Column = GatedBuffer(Height, 1, Channels);
  // The band is stored transposed, each image column contiguous, so BlurLine can run down it with
  // the same step as along a row.
  const auto PixelOf = [&](std::int32_t X, std::int32_t Y) {
    return Band.begin() + static_cast<std::ptrdiff_t>(X) * ColumnBytes + static_cast<std::ptrdiff_t>(Y) * Channels;
  };
  for (std::int32_t Left = 0; Left < Width; Left += BandWidth) {
    const std::int32_t Columns = std::min(BandWidth, Width - Left);
    for (std::int32_t Y = 0; Y < Height; ++Y) {
      const std::uint8_t* Row = Bitmap.GetRow(Y) + static_cast<std::ptrdiff_t>(Left) * Channels;
      for (std::int32_t X = 0; X < Columns; ++X) std::copy_n(Row + X * Channels, Channels, PixelOf(X, Y));
    }
    for (std::int32_t X = 0; X < Columns; ++X) {
      std::copy_n(PixelOf(X, 0), ColumnBytes, Column.begin());
      BlurLine(Kernel, Column.data(), &*PixelOf(X, 0), Height, Channels);
      Report(static_cast<std::int64_t>(Height) + Left + X);
    }
    for (std::int32_t Y = 0; Y < Height; ++Y) {
      std::uint8_t* Row = Bitmap.GetRow(Y) + static_cast<std::ptrdiff_t>(Left) * Channels;
      for (std::int32_t X = 0; X < Columns; ++X) std::copy_n(PixelOf(X, Y), Channels, Row + X * Channels);
    }
  }
}

void GaussianBlurGray8(TIEBitmap& Bitmap, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2,
                       double Radius) {
  if (Bitmap.GetPixelFormat() != ie8g || !BlursAtAll(Radius)) return;
  const std::int32_t Width = Bitmap.GetWidth();
  const std::int32_t Height = Bitmap.GetHeight();
  if (Width <= 0 || Height <= 0) return;
  X1 = std::clamp(X1, 0, Width - 1);
  X2 = std::clamp(X2, 0, Width - 1);
  Y1 = std::clamp(Y1, 0, Height - 1);
  Y2 = std::clamp(Y2, 0, Height - 1);
  if (X2 < X1 || Y2 < Y1) return;
  const TIEGaussKernel Kernel = BuildGaussKernel(Radius);
  const std::int32_t Columns = X2 - X1 + 1;
  const std::int32_t Rows = Y2 - Y1 + 1;
  // The rectangle is blurred in two buffers of its own, so that a bitmap in
  // temporary-file storage maps each of its rows once to read and once to write.
  std::vector<std::uint8_t> Plane = GatedBuffer(Columns, Rows, 1);
  // Across takes the row pass, leaving Plane free to receive the column pass.
  std::vector<std::uint8_t> Across = GatedBuffer(Columns, Rows, 1);
  for (std::int32_t Y = 0; Y < Rows; ++Y) {
    std::copy_n(Bitmap.GetRow(Y1 + Y) + X1, Columns, Plane.begin() + static_cast<std::ptrdiff_t>(Y) * Columns);
  }
  for (std::int32_t Y = 0; Y < Rows; ++Y) {
    const std::ptrdiff_t Offset = static_cast<std::ptrdiff_t>(Y) * Columns;
    GaussBlurRow8(Kernel, Plane.data() + Offset, Across.data() + Offset, Columns, 1);
  }
  // Neighbours in a column lie Columns bytes apart in the plane, which is why the row length is
  // passed as the step.
  for (std::int32_t X = 0; X < Columns; ++X) GaussBlurRow8(Kernel, Across.data() + X, Plane.data() + X, Rows, Columns);
  for (std::int32_t Y = 0; Y < Rows; ++Y) {
    std::copy_n(Plane.begin() + static_cast<std::ptrdiff_t>(Y) * Columns, Columns, Bitmap.GetRow(Y1 + Y) + X1);
  }
}

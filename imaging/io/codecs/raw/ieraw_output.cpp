#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "iebitmap.h"
#include "ieraw_decoding.h"
#include "ieraw_develop.h"

namespace {

// The developed picture inside the trim, each pixel repeated X magnification
// times across and each row Y magnification times down, in samples of
// TSample (8 bits: blue, green, red; 16 bits: red, green, blue).
template <typename TSample>
void WriteDeveloped(TCameraRawContext& Context, TIEBitmap& Bitmap, TIEBitmapPixelFormat PixelFormat,
                    const char* Routine) {
  const std::int64_t TrimmedWidth = std::int64_t{Context.ImageWidth} - 2 * std::int64_t{Context.Trim};
  const std::int64_t TrimmedHeight = std::int64_t{Context.ImageHeight} - 2 * std::int64_t{Context.Trim};
  const std::int64_t Width = TrimmedWidth * Context.XMagnification;
  const std::int64_t Height = TrimmedHeight * Context.YMagnification;
  if (TrimmedWidth <= 0 || TrimmedHeight <= 0 || Width <= 0 || Height <= 0) {
    throw Exception(std::string(": Empty picture in ") + Routine + "()");
  }
  if (Width > INT32_MAX / 3 || Height > INT32_MAX) throw Exception(std::string(": Out of memory in ") + Routine + "()");

  constexpr bool Wide = sizeof(TSample) == 2;
  const std::int32_t Max = Wide ? 65535 : 255;
  const std::vector<double> Scale =
      CameraRawOutputScale(Context, CameraRawWhite(Context), Wide ? 65535.0 / 255.0 : 1.0, Routine);
  std::vector<TSample> Row = AllocateWorkingBuffer<TSample>(static_cast<std::size_t>(Width) * 3, Routine);
  if (!Bitmap.AllocatePixels(static_cast<std::int32_t>(Width), static_cast<std::int32_t>(Height), PixelFormat)) {
    throw Exception(std::string(": Out of memory in ") + Routine + "()");
  }

  // Local copies: a store of a byte could be any of the context's members or
  // the vectors' pointers, and would make the compiler read them again.
  const double* const Factors = Scale.data();
  const std::int32_t Trim = Context.Trim;
  const std::int32_t Columns = static_cast<std::int32_t>(TrimmedWidth);
  const std::int32_t XMagnification = Context.XMagnification;
  const std::int32_t YMagnification = Context.YMagnification;
  TSample* const FirstSample = Row.data();
  const std::size_t RowBytes = Row.size() * sizeof(TSample);
  std::int32_t OutputRow = 0;
  for (std::int32_t SourceRow = Trim; SourceRow < Context.ImageHeight - Trim; ++SourceRow) {
    const TCameraRawPixel* const Pixels = &CameraRawPixel(Context, SourceRow, Trim);
    for (std::int32_t Column = 0; Column < Columns; ++Column) {
      const TCameraRawPixel& Pixel = Pixels[Column];
      const double Factor = Factors[Pixel[3]];
      // The bitmap's order: red first in 16 bits, blue first in 8.
      TSample* const Sample = &FirstSample[static_cast<std::size_t>(Column) * 3];
      for (std::size_t Channel = 0; Channel < 3; ++Channel) {
        Sample[Wide ? Channel : 2 - Channel] = static_cast<TSample>(TruncatedSample(Pixel[Channel] * Factor, Max));
      }
    }
    // Each pixel repeated across, from the right so that none is overwritten
    // before it is copied.
    if (XMagnification > 1) {
      for (std::int32_t Column = Columns - 1; Column >= 0; --Column) {
        const TSample* const Source = &FirstSample[static_cast<std::size_t>(Column) * 3];
        const TSample Samples[3] = {Source[0], Source[1], Source[2]};
        TSample* Sample = &FirstSample[static_cast<std::size_t>(Column) * 3 * static_cast<std::size_t>(XMagnification)];
        for (std::int32_t Repeat = 0; Repeat < XMagnification; ++Repeat) {
          *Sample++ = Samples[0];
          *Sample++ = Samples[1];
          *Sample++ = Samples[2];
        }
      }
    }
    for (std::int32_t Repeat = 0; Repeat < YMagnification; ++Repeat) {
      std::memcpy(Bitmap.GetRow(OutputRow++), FirstSample, RowBytes);
    }
  }
}

}  // namespace

std::int32_t CameraRawWhite(const TCameraRawContext& Context) {
  const double Share = Context.Make == "FUJIFILM" ? 0.005 : 0.01;
  const auto Percentile =
      static_cast<std::int64_t>(static_cast<double>(std::int64_t{Context.ImageWidth} * Context.ImageHeight) * Share);
  std::int32_t Level = static_cast<std::int32_t>(CameraRawHistogramSize) - 1;
  if (Context.Histogram.size() == CameraRawHistogramSize) {
    std::int64_t Total = 0;
    for (; Level > 0; --Level) {
      Total += Context.Histogram[static_cast<std::size_t>(Level)];
      if (Total > Percentile) break;
    }
  } else {
    Level = 0;
  }
  // A black picture has no level above the share: white 1 keeps it black.
  return Level > 0 ? Level * 16 : 1;
}

std::vector<double> CameraRawOutputScale(const TCameraRawContext& Context, std::int32_t White, double OutputRange,
                                         const char* Routine) {
  std::vector<double> Scale = AllocateWorkingBuffer<double>(65536, Routine);
  White = std::max(White, 1);
  const double Factor = static_cast<double>(Context.Brightness) * 442.0 / White;
  const double Exponent = static_cast<double>(Context.Gamma) - 1.0;
  for (std::size_t Level = 1; Level < Scale.size(); ++Level) {
    Scale[Level] = Factor * std::pow(2.0 * static_cast<double>(Level) / White, Exponent) * OutputRange;
  }
  return Scale;
}

void write_ppm16(TCameraRawContext& Context, TIEBitmap& Bitmap) {
  WriteDeveloped<std::uint16_t>(Context, Bitmap, ieRGB48, "write_ppm16");
}

void write_ppm(TCameraRawContext& Context, TIEBitmap& Bitmap) {
  WriteDeveloped<std::uint8_t>(Context, Bitmap, ie24RGB, "write_ppm");
}

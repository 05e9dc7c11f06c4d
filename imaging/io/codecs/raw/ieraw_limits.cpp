#include "ieraw_limits.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "ielimits.h"
#include "ieraw_packed.h"

namespace {

// Each pixel of the sensor image holds four 16-bit samples.
constexpr std::int32_t SensorPixelBits = 64;

std::uint64_t Count(std::int64_t Value) { return static_cast<std::uint64_t>(std::max<std::int64_t>(Value, 0)); }

// The values a decoder reads in a stored row to fill a row of the picture:
// the stored row, or more where a camera's row fixes a picture wider than
// the stored row that the file names, whose columns past it no sample of
// that row would reach.
std::uint64_t RowValues(const TCameraRawContext& Context) {
  return std::max(Count(Context.RawWidth), Count(std::int64_t{Context.LeftMargin} + Context.Width));
}

// The stored rows a decoder reads down to the picture's last row.
std::uint64_t PictureRows(const TCameraRawContext& Context) {
  return Count(std::int64_t{Context.TopMargin} + Context.Height);
}

// The fewest bytes of data that the decoder reads to fill the picture:
// packed layouts by their row lengths, entropy-coded ones at the fewest bits
// that a sample can take in their codes (a Canon block of 64 samples in two
// codes, a Huffman sample in one bit). The decoders of one camera, whose
// sizes no file sets, need nothing.
std::uint64_t LeastSensorDataBytes(const TCameraRawContext& Context) {
  const std::uint64_t Height = Count(Context.Height);
  const std::uint64_t Width = Count(Context.Width);
  const std::uint64_t Values = RowValues(Context);
  const std::uint64_t Rows = PictureRows(Context);
  switch (Context.Loader) {
    case TCameraRawLoader::canon_ps600: return 1120 * Height;
    case TCameraRawLoader::canon_packed10: return Values * 10 / 8 * Height;
    case TCameraRawLoader::canon_compressed: return Values * Rows / 256;
    case TCameraRawLoader::lossless_huffman:
    case TCameraRawLoader::nikon_compressed: return Values * Rows / 8;
    case TCameraRawLoader::nikon_packed12: return Values * 12 / 8 * Rows;
    case TCameraRawLoader::nikon_interlaced12:
    case TCameraRawLoader::olympus_interlaced: return Width * 3 / 2 * Height;
    case TCameraRawLoader::nikon_packed10: return (Values * 10 / 8 + 28) * Height;
    case TCameraRawLoader::fuji_s2pro:
    case TCameraRawLoader::fuji_s5000:
    case TCameraRawLoader::fuji_s7000:
    case TCameraRawLoader::fuji_dual: {
      const TFujiLayout Fuji = *FujiLayout(Context.Loader);
      return Count(Fuji.HeaderBytes) + Count(Fuji.Rows) * Count(Fuji.RowWords) * 2;
    }
    case TCameraRawLoader::rollei_packed10: return Count(Context.RawWidth) * Count(Context.RawHeight) * 10 / 8;
    case TCameraRawLoader::phase_one_masked:
    case TCameraRawLoader::unpacked:
    case TCameraRawLoader::sony_f828: return Values * 2 * Rows;
    case TCameraRawLoader::imacon_reversed: return std::uint64_t{ImaconRowWords} * 2 * Height;
    // The raw width of these counts the bytes of a stored row.
    case TCameraRawLoader::bits12: return std::max(Count(Context.RawWidth), Width * 3 / 2) * Height;
    case TCameraRawLoader::eight_bit:
    case TCameraRawLoader::kodak_easy: return Values * Height;
    case TCameraRawLoader::casio_packed10: return 3232 * Height;
    case TCameraRawLoader::nucore: return Width * 2 * Height;
    case TCameraRawLoader::kodak_dc120_plain: return 848 * Height;
    case TCameraRawLoader::kodak_dcr: return Width * Height / 4;
    case TCameraRawLoader::kodak_dcr_ycc: return Width * Height / 8;
    case TCameraRawLoader::foveon_huffman: return Values * Rows * 3 / 8;
    case TCameraRawLoader::kodak_dc40:
    case TCameraRawLoader::kodak_dc120_jpeg:
    case TCameraRawLoader::None: return 0;
  }
  return 0;
}

// Where the decoder's data start: the data offset, except for the decoders
// that go to a place of their own.
std::int64_t SensorDataStart(const TCameraRawContext& Context) {
  switch (Context.Loader) {
    case TCameraRawLoader::imacon_reversed: return ImaconDataStart;
    case TCameraRawLoader::sony_f828: return 862144;
    default: return Context.DataOffset;
  }
}

// Whether the picture lies within what the decoder's rows reach: the Fuji
// layouts fill a picture of their own size and the Imacon's rows a width of
// their own, whatever the file names.
bool PictureWithinLayout(const TCameraRawContext& Context) {
  if (const std::optional<TFujiLayout> Fuji = FujiLayout(Context.Loader)) {
    return Context.Height <= Fuji->PictureHeight && Context.Width <= Fuji->PictureWidth;
  }
  return Context.Loader != TCameraRawLoader::imacon_reversed || Context.Width <= ImaconRowWords;
}

}  // namespace

bool CameraRawSizesAllowed(const TCameraRawContext& Context) {
  return Context.Width >= 3 && Context.Height >= 3 && IEPixelCountAllowed(Context.Width, Context.Height) &&
         IEPixelCountAllowed(Context.RawWidth, Context.RawHeight);
}

bool CameraRawImageAllowed(const TCameraRawContext& Context, std::int32_t OutputBitCount,
                           std::int32_t OutputRowAlignment) {
  const std::int32_t ImageHeight = (Context.Height + Context.Shrink) >> Context.Shrink;
  const std::int32_t ImageWidth = (Context.Width + Context.Shrink) >> Context.Shrink;
  const std::uint64_t ImageBytes = static_cast<std::uint64_t>(ImageWidth) * static_cast<std::uint64_t>(ImageHeight) *
                                   static_cast<std::uint64_t>(SensorPixelBits / 8);
  const std::int64_t Present =
      Context.FileSize - std::clamp<std::int64_t>(SensorDataStart(Context), 0, Context.FileSize);
  // The data first: a size that they refuse is not admitted by the gate.
  if (!PictureWithinLayout(Context) || !IECodedDataSuffices(ImageBytes, LeastSensorDataBytes(Context), Present) ||
      !IEPixelCountAllowed(ImageWidth, ImageHeight)) {
    return false;
  }
  // The developed picture is made while the sensor image is still held; it
  // is counted untrimmed.
  const std::int64_t OutputWidth = std::int64_t{ImageWidth} * Context.XMagnification;
  const std::int64_t OutputHeight = std::int64_t{ImageHeight} * Context.YMagnification;
  if (OutputWidth > INT32_MAX || OutputHeight > INT32_MAX ||
      !IEPixelCountAllowed(static_cast<std::int32_t>(OutputWidth), static_cast<std::int32_t>(OutputHeight))) {
    return false;
  }
  const std::int32_t OutputRowBytes =
      IERowLengthOrZero(static_cast<std::int32_t>(OutputWidth), OutputBitCount, OutputRowAlignment);
  return OutputRowBytes > 0 &&
         IEHeldBytesAllowed(static_cast<std::int64_t>(ImageBytes) + std::int64_t{OutputRowBytes} * OutputHeight);
}

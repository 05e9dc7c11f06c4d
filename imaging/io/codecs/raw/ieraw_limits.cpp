#include "ieraw_limits.h"

#include <algorithm>
#include <cstdint>

#include "ielimits.h"

namespace {

// Each pixel of the sensor image holds four 16-bit samples.
constexpr std::int32_t SensorPixelBits = 64;

// The fewest bytes of data that the decoder reads for the context's sizes:
// packed layouts by their row lengths, entropy-coded ones at the fewest bits
// that a sample can take in their codes (a Canon block of 64 samples in two
// codes, a Huffman sample in one bit). The decoders of one camera, whose
// sizes no file sets, need nothing.
std::uint64_t LeastSensorDataBytes(const TCameraRawContext& Context) {
  const auto Height = static_cast<std::uint64_t>(Context.Height);
  const auto Width = static_cast<std::uint64_t>(Context.Width);
  const auto RawHeight = static_cast<std::uint64_t>(Context.RawHeight);
  const auto RawWidth = static_cast<std::uint64_t>(Context.RawWidth);
  switch (Context.Loader) {
    case TCameraRawLoader::canon_ps600: return 1120 * Height;
    case TCameraRawLoader::canon_packed10: return RawWidth * 10 / 8 * Height;
    case TCameraRawLoader::canon_compressed: return RawWidth * RawHeight / 256;
    case TCameraRawLoader::lossless_huffman: return RawWidth * RawHeight / 8;
    case TCameraRawLoader::nikon_compressed: return RawWidth * Height / 8;
    case TCameraRawLoader::nikon_packed12: return RawWidth * 12 / 8 * Height;
    case TCameraRawLoader::nikon_interlaced12:
    case TCameraRawLoader::olympus_interlaced: return Width * 3 / 2 * Height;
    case TCameraRawLoader::nikon_packed10: return (Width * 10 / 8 + 28) * Height;
    case TCameraRawLoader::fuji_s2pro: return 2144 * 2944 * 2;
    case TCameraRawLoader::fuji_s5000: return 2152 * 1472 * 2;
    case TCameraRawLoader::fuji_s7000: return 3080 * 2048 * 2;
    case TCameraRawLoader::fuji_dual: return 2168 * 2944 * 2;
    case TCameraRawLoader::rollei_packed10: return RawWidth * RawHeight * 10 / 8;
    case TCameraRawLoader::phase_one_masked:
    case TCameraRawLoader::unpacked:
    case TCameraRawLoader::sony_f828: return RawWidth * 2 * Height;
    case TCameraRawLoader::imacon_reversed: return 8180 * Height;
    case TCameraRawLoader::bits12:
    case TCameraRawLoader::eight_bit:
    case TCameraRawLoader::kodak_easy: return RawWidth * Height;
    case TCameraRawLoader::casio_packed10: return 3232 * Height;
    case TCameraRawLoader::nucore: return Width * 2 * Height;
    case TCameraRawLoader::kodak_dc120_plain: return 848 * Height;
    case TCameraRawLoader::kodak_dcr: return Width * Height / 4;
    case TCameraRawLoader::kodak_dcr_ycc: return Width * Height / 8;
    case TCameraRawLoader::foveon_huffman: return RawWidth * RawHeight * 3 / 8;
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
    case TCameraRawLoader::imacon_reversed: return 49384;
    case TCameraRawLoader::sony_f828: return 862144;
    default: return Context.DataOffset;
  }
}

}  // namespace

bool CameraRawSizesAllowed(const TCameraRawContext& Context) {
  return Context.Width >= 3 && Context.Height >= 3 && IEPixelCountAllowed(Context.Width, Context.Height) &&
         IEPixelCountAllowed(Context.RawWidth, Context.RawHeight);
}

bool CameraRawImageAllowed(const TCameraRawContext& Context) {
  const std::int32_t ImageHeight = (Context.Height + Context.Shrink) >> Context.Shrink;
  const std::int32_t ImageWidth = (Context.Width + Context.Shrink) >> Context.Shrink;
  const std::uint64_t ImageBytes = static_cast<std::uint64_t>(ImageWidth) * static_cast<std::uint64_t>(ImageHeight) * 8;
  const std::int64_t Present =
      Context.FileSize - std::clamp<std::int64_t>(SensorDataStart(Context), 0, Context.FileSize);
  // The data first: a size that they refuse is not admitted by the gate.
  return IECodedDataSuffices(ImageBytes, LeastSensorDataBytes(Context), Present) &&
         IEImageSizeAllowed(ImageWidth, ImageHeight, SensorPixelBits, 8);
}

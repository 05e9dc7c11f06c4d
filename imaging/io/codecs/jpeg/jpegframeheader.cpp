#include "jpegframeheader.h"

#include <algorithm>

#include "iebytereader.h"
#include "iestreams.h"
#include "jpegfilt.h"

namespace {

// The frames the library decodes: sequential and progressive, Huffman or
// arithmetic coded. It refuses the lossless and hierarchical ones.
bool IsFrameHeader(std::uint8_t Marker) {
  return Marker == 0xC0 || Marker == 0xC1 || Marker == 0xC2 || Marker == 0xC9 || Marker == 0xCA;
}

}  // namespace

std::optional<TJpegFrameHeader> FindJpegFrameHeader(std::span<const std::uint8_t> Data) {
  TIEMemStream Stream(Data.data(), static_cast<std::int64_t>(Data.size()));
  const std::int64_t Start = FindJpegStart(Stream);
  if (Start < 0) return std::nullopt;
  // Past the start of image.
  std::size_t At = static_cast<std::size_t>(Start) + 2;
  for (;;) {
    // Bytes before a marker are passed over, as are fill bytes and the
    // stuffed zero of a prefix in entropy data.
    while (At < Data.size() && Data[At] != JpegMarkerPrefix) ++At;
    while (At < Data.size() && Data[At] == JpegMarkerPrefix) ++At;
    if (At >= Data.size()) return std::nullopt;
    const std::uint8_t Marker = Data[At++];
    if (Marker == 0 || JpegMarkerStandsAlone(Marker)) continue;
    if (IsFrameHeader(Marker)) {
      // Length (2 bytes), precision, height, width.
      if (Data.size() - At < 7) return std::nullopt;
      return TJpegFrameHeader{At + 3, GetBE16(Data.data() + At + 5), GetBE16(Data.data() + At + 3)};
    }
    if (!JpegSegmentPassed(Marker) || Data.size() - At < 2) return std::nullopt;
    // A length below 2 leaves nothing to pass but the field itself.
    At += static_cast<std::size_t>(std::max<std::int32_t>(GetBE16(Data.data() + At), 2));
  }
}

void SetJpegFrameHeight(std::span<std::uint8_t> Data, const TJpegFrameHeader& Frame, std::uint16_t Height) {
  Data[Frame.HeightOffset] = static_cast<std::uint8_t>(Height >> 8);
  Data[Frame.HeightOffset + 1] = static_cast<std::uint8_t>(Height);
}

// The frame header (SOFn) of a JPEG stream held in memory, found without the
// JPEG library, so that a container can see the size a stream declares
// before the library decodes (and allocates) anything for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

struct TJpegFrameHeader {
  // Where the frame's height lies in the data; its width follows.
  std::size_t HeightOffset;
  std::int32_t Width;
  std::int32_t Height;
};

// The first frame header of the stream that starts where the JPEG reader
// starts it (FindJpegStart), walking the marker segments the way the JPEG
// library does. Nothing when the walk reaches a scan, an end of image, a
// marker the library refuses (a frame it cannot decode among them) or the end
// of the data first: the library decodes no frame there either.
std::optional<TJpegFrameHeader> FindJpegFrameHeader(std::span<const std::uint8_t> Data);

// Writes Height into the frame header that Frame describes.
void SetJpegFrameHeight(std::span<std::uint8_t> Data, const TJpegFrameHeader& Frame, std::uint16_t Height);

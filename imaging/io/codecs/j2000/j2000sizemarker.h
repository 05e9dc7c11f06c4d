// The image and tile size marker that opens every code stream's main header,
// read and checked before the decoder is made: the decoder allocates its
// tables for every tile and component while it reads the marker, before the
// library's limits could see the sizes.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

class TStream;

struct TJ2kSizeMarker {
  struct TComponent {
    // Bits of a sample, 1 to 128 as the marker can say.
    std::uint8_t Precision;
    bool Signed;
    // The component's sampling steps on the reference grid.
    std::uint8_t StepX;
    std::uint8_t StepY;
  };

  // The image area and the tile grid on the reference grid.
  std::uint32_t X0 = 0;
  std::uint32_t Y0 = 0;
  std::uint32_t X1 = 0;
  std::uint32_t Y1 = 0;
  std::uint32_t TileX0 = 0;
  std::uint32_t TileY0 = 0;
  std::uint32_t TileWidth = 0;
  std::uint32_t TileHeight = 0;
  std::vector<TComponent> Components;
  // Bytes of the code stream after the marker (to the end of its box or of
  // the stream).
  std::int64_t BytesAfter = 0;
};

// The marker of the JP2 file (Format J2kFormatJP2, in its first code stream
// box) or code stream (J2kFormatJ2K) at the stream's position; nothing
// when the code stream does not open with it or it is cut short or its
// length does not fit its component count. The position is restored.
std::optional<TJ2kSizeMarker> ReadJ2kSizeMarker(TStream& Stream, std::int32_t Format);

// The bytes the decoder holds for the decoded image: every component on its
// own grid, 32 bits a sample. For a marker whose image size is within the
// limits, so that the sums cannot overflow.
std::int64_t J2kDecodedBytes(const TJ2kSizeMarker& Marker);

// Whether a code stream with this marker is given to the decoder: the image
// and its tiles well formed and within the limits in force, at most as many
// tiles as the code stream can hold, the decoder's tables for them in
// proportion to the code stream (or, for a flat page of many tiles, to the
// code stream and the image), and components that the decoder reads.
bool J2kSizeMarkerAllowed(const TJ2kSizeMarker& Marker);

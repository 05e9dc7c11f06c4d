#include "j2000sizemarker.h"

#include <algorithm>

#include "iebytereader.h"
#include "iej2000.h"
#include "ielimits.h"
#include "j2000boxes.h"
#include "streamprobe.h"

namespace {

constexpr std::uint16_t StartOfCodestream = 0xFF4F;
constexpr std::uint16_t SizeMarkerCode = 0xFF51;
// The segment's length before the components, and each component's part.
constexpr std::uint16_t FixedSegmentLength = 38;
constexpr std::uint16_t ComponentLength = 3;

// What the standard allows.
constexpr std::size_t MaxComponents = 16384;
constexpr std::int64_t MaxTiles = 65535;
// The decoder holds samples as 32-bit signed numbers.
constexpr std::uint8_t MaxPrecision = 31;
// Every tile has a tile-part: its start marker segment and the start of its data.
constexpr std::int64_t LeastTilePartBytes = 14;
// What the decoder holds for every tile, and for every component of a tile,
// from the headers on (its coding parameters and its index), rounded up.
constexpr std::int64_t LibraryBytesPerTile = 9 << 10;
constexpr std::int64_t LibraryBytesPerTileComponent = 1152;
// Tables up to this size (some 800 tiles of one component, or thousands of
// components of one tile) are made for any code stream; beyond it, they take
// at most 64 bytes for each byte of the code stream: a photo's tiles have far
// more than the 160 bytes that this asks of each tile of one component,
// while the decoder spends about as much time on each tile as on its tables.
constexpr std::int64_t LibraryTablesAllowance = std::int64_t{8} << 20;
constexpr std::int64_t LibraryTableBytesPerCodeByte = 64;
// Flat pages (scanned text, diagrams) code a tile of one component in a few
// dozen bytes. Their tables may take up to 512 bytes for each byte of the
// code stream, which still asks more of every tile than the 14 bytes of a
// tile-part without data, as long as the tables stay a small share of the
// decoded image: tiles of at least some 80 x 80 samples. Such a code stream
// then holds under a 256th of its image's bytes, so the reader proves it at
// its coarsest level before it makes the image's buffers.
constexpr std::int64_t FlatTableBytesPerCodeByte = 512;
constexpr std::int64_t DecodedBytesPerFlatTableByte = 4;

std::int64_t CeilDiv(std::int64_t Value, std::int64_t Divisor) { return (Value + Divisor - 1) / Divisor; }

bool ComponentsRead(const std::vector<TJ2kSizeMarker::TComponent>& Components) {
  if (Components.empty() || Components.size() > MaxComponents) return false;
  return std::all_of(Components.begin(), Components.end(), [](const TJ2kSizeMarker::TComponent& Component) {
    return Component.Precision <= MaxPrecision && Component.StepX > 0 && Component.StepY > 0;
  });
}

// The image is not empty, and the tiles start at or before it and the first
// one reaches into it.
bool GridWellFormed(const TJ2kSizeMarker& Marker) {
  return Marker.X1 > Marker.X0 && Marker.Y1 > Marker.Y0 && Marker.TileWidth > 0 && Marker.TileHeight > 0 &&
         Marker.TileX0 <= Marker.X0 && Marker.TileY0 <= Marker.Y0 &&
         std::int64_t{Marker.TileX0} + Marker.TileWidth > Marker.X0 &&
         std::int64_t{Marker.TileY0} + Marker.TileHeight > Marker.Y0;
}

std::int64_t TileCount(const TJ2kSizeMarker& Marker) {
  return CeilDiv(std::int64_t{Marker.X1} - Marker.TileX0, Marker.TileWidth) *
         CeilDiv(std::int64_t{Marker.Y1} - Marker.TileY0, Marker.TileHeight);
}

// What the decoder allocates for the tiles while it reads the main header.
// For a marker within MaxTiles and MaxComponents, so that it cannot overflow.
std::int64_t LibraryTableBytes(const TJ2kSizeMarker& Marker) {
  return TileCount(Marker) *
         (LibraryBytesPerTile + LibraryBytesPerTileComponent * static_cast<std::int64_t>(Marker.Components.size()));
}

}  // namespace

std::optional<TJ2kSizeMarker> ReadJ2kSizeMarker(TStream& Stream, std::int32_t Format) {
  const TStreamPositionKeeper Keeper(Stream);
  std::int64_t Start = Stream.Position();
  std::int64_t Length = -1;
  if (Format == J2kFormatJP2) {
    const std::optional<TJp2CodestreamPlace> Place = FindJp2Codestream(Stream);
    if (!Place) return std::nullopt;
    Start = Place->Start;
    Length = Place->Length;
  }
  TIEByteReader CodeStream(Stream, Start, Length, false);
  if (CodeStream.ReadUInt16() != StartOfCodestream || CodeStream.ReadUInt16() != SizeMarkerCode) return std::nullopt;
  const std::uint16_t SegmentLength = CodeStream.ReadUInt16();
  CodeStream.Skip(2);  // capabilities
  TJ2kSizeMarker Marker;
  Marker.X1 = CodeStream.ReadUInt32();
  Marker.Y1 = CodeStream.ReadUInt32();
  Marker.X0 = CodeStream.ReadUInt32();
  Marker.Y0 = CodeStream.ReadUInt32();
  Marker.TileWidth = CodeStream.ReadUInt32();
  Marker.TileHeight = CodeStream.ReadUInt32();
  Marker.TileX0 = CodeStream.ReadUInt32();
  Marker.TileY0 = CodeStream.ReadUInt32();
  const std::uint16_t Count = CodeStream.ReadUInt16();
  if (CodeStream.Failed() || SegmentLength != FixedSegmentLength + std::int64_t{ComponentLength} * Count) {
    return std::nullopt;
  }
  for (std::uint16_t Index = 0; Index < Count && !CodeStream.Failed(); ++Index) {
    const std::uint8_t Depth = CodeStream.ReadUInt8();
    const std::uint8_t StepX = CodeStream.ReadUInt8();
    const std::uint8_t StepY = CodeStream.ReadUInt8();
    Marker.Components.push_back({static_cast<std::uint8_t>((Depth & 0x7F) + 1), (Depth & 0x80) != 0, StepX, StepY});
  }
  if (CodeStream.Failed()) return std::nullopt;
  Marker.BytesAfter = CodeStream.Remaining();
  return Marker;
}

std::int64_t J2kDecodedBytes(const TJ2kSizeMarker& Marker) {
  std::int64_t Bytes = 0;
  for (const TJ2kSizeMarker::TComponent& Component : Marker.Components) {
    const std::int64_t Width = CeilDiv(Marker.X1, Component.StepX) - CeilDiv(Marker.X0, Component.StepX);
    const std::int64_t Height = CeilDiv(Marker.Y1, Component.StepY) - CeilDiv(Marker.Y0, Component.StepY);
    Bytes += Width * Height * 4;
  }
  return Bytes;
}

bool J2kSizeMarkerAllowed(const TJ2kSizeMarker& Marker) {
  if (!ComponentsRead(Marker.Components) || !GridWellFormed(Marker)) return false;
  const std::int64_t Width = std::int64_t{Marker.X1} - Marker.X0;
  const std::int64_t Height = std::int64_t{Marker.Y1} - Marker.Y0;
  if (Width > IEMaxImageSide || Height > IEMaxImageSide ||
      !IEPixelCountAllowed(static_cast<std::int32_t>(Width), static_cast<std::int32_t>(Height))) {
    return false;
  }
  const std::int64_t Tiles = TileCount(Marker);
  if (Tiles > MaxTiles || Tiles * LeastTilePartBytes > Marker.BytesAfter) return false;
  const std::int64_t MaxImageBytes = IELimits().MaxImageBytes;
  const std::int64_t Tables = LibraryTableBytes(Marker);
  const std::int64_t Decoded = J2kDecodedBytes(Marker);
  if (Tables > MaxImageBytes || Decoded <= 0 || Decoded > MaxImageBytes) return false;
  return Tables <= std::max(LibraryTablesAllowance, Marker.BytesAfter * LibraryTableBytesPerCodeByte) ||
         (Tables <= Marker.BytesAfter * FlatTableBytesPerCodeByte && Tables <= Decoded / DecodedBytesPerFlatTableByte);
}

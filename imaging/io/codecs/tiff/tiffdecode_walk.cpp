// Walking a TIFF page's strips and tiles: where each one lies in the stream,
// how many bytes it holds, and which bitmap rows and columns it fills.
#include <algorithm>
#include <limits>
#include <new>

#include "codecrowprogress.h"
#include "exceptions.h"
#include "ielimits.h"
#include "ioparams.h"
#include "stream.h"
#include "tiffdecode.h"

namespace {

// A byte count of 0 (or none at all) means: up to the end of the stream.
constexpr std::uint64_t UpToStreamEnd = std::numeric_limits<std::uint64_t>::max();

std::uint64_t SegmentByteCount(const std::vector<std::int32_t>& ByteCounts, std::size_t Index) {
  if (Index >= ByteCounts.size() || ByteCounts[Index] == 0) return UpToStreamEnd;
  return static_cast<std::uint32_t>(ByteCounts[Index]);
}

// The bytes of a strip or tile: never past the end of the stream, none when
// its offset lies beyond it.
std::vector<std::uint8_t> ReadSegment(const TTiffIfdContext& Context, std::int32_t Offset, std::uint64_t ByteCount) {
  return ReadTiffBytes(Context, static_cast<std::uint32_t>(Offset), ByteCount);
}

// Up to Count bytes at Base + Offset into Dest; the bytes read.
std::int32_t ReadStreamBytes(const TTiffIfdContext& Context, std::uint64_t Offset, std::uint8_t* Dest,
                             std::int32_t Count) {
  TStream& Stream = *Context.Stream;
  const std::int64_t Size = Stream.Size();
  if (Offset >= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max() / 2)) return 0;
  const std::int64_t Start = Context.Base + static_cast<std::int64_t>(Offset);
  if (Start < 0 || Start >= Size) return 0;
  const auto Available = static_cast<std::int32_t>(std::min<std::int64_t>(Count, Size - Start));
  Stream.SetPosition(Start);
  std::int32_t Done = 0;
  while (Done < Available) {
    const std::int32_t Read = Stream.Read(Dest + Done, Available - Done);
    if (Read <= 0) break;
    Done += Read;
  }
  return Done;
}

bool PageMatchesBitmap(const TTIFFVars& Vars, TIEBitmap& Bitmap) {
  return Vars.ImageWidth > 0 && Vars.ImageLength > 0 && Bitmap.GetWidth() == Vars.ImageWidth &&
         Bitmap.GetHeight() == Vars.ImageLength;
}

// Rows counts every row that a strip or tile delivers.
void StartProgress(TCodecProgress& Progress, std::int64_t Rows, std::size_t Segments) {
  Progress.PercentPerRow = 100.0 / static_cast<double>(Rows);
  Progress.PercentPerStrip = Segments > 0 ? 100.0 / static_cast<double>(Segments) : 0;
  Progress.RowsDone = 0;
}

// Whole-byte uncompressed rows are read one at a time through one row
// buffer, so that a page in one large strip needs no strip-sized buffer.
void ReadUncompressedStripRows(const TTiffIfdContext& Context, TTiffStripDecoder& Decoder, std::int32_t Offset,
                               std::int32_t FirstRow, std::int32_t Rows, const TTiffRowGeometry& Geometry) {
  std::vector<std::uint8_t> Row(static_cast<std::size_t>(Geometry.PackedLength));
  for (std::int32_t Index = 0; Index < Rows && !Decoder.Aborting(); ++Index) {
    const std::uint64_t RowOffset = std::uint64_t{static_cast<std::uint32_t>(Offset)} +
                                    std::uint64_t{static_cast<std::uint32_t>(Index)} * Row.size();
    const std::int32_t Got = ReadStreamBytes(Context, RowOffset, Row.data(), Geometry.PackedLength);
    if (Got == 0) return;
    Decoder.DecodeStrip(std::span(Row.data(), static_cast<std::size_t>(Got)), FirstRow + Index, 0, Geometry.Width,
                        Geometry.Width, 1);
  }
}

void ReadChunkyStrips(const TTiffIfdContext& Context, const TTIFFVars& Vars, TTiffStripDecoder& Decoder,
                      std::int32_t RowsPerStrip) {
  TTiffRowGeometry Geometry;
  if (!Decoder.ChunkyGeometry(Vars.ImageWidth, Geometry)) {
    Decoder.Abort();
    return;
  }
  const bool RowByRow = Vars.Compression == TiffCompressionNone && Vars.BitsPerSample % 8 == 0;
  const std::int32_t Height = Vars.ImageLength;
  std::int32_t Row = 0;
  for (std::size_t Strip = 0; Strip < Vars.StripOffsets.size() && Row < Height && !Decoder.Aborting(); ++Strip) {
    const std::int32_t Rows = std::min(RowsPerStrip, Height - Row);
    if (RowByRow) {
      ReadUncompressedStripRows(Context, Decoder, Vars.StripOffsets[Strip], Row, Rows, Geometry);
    } else {
      std::vector<std::uint8_t> Data =
          ReadSegment(Context, Vars.StripOffsets[Strip], SegmentByteCount(Vars.StripByteCounts, Strip));
      Decoder.DecodeStrip(Data, Row, 0, Vars.ImageWidth, Vars.ImageWidth, Rows);
    }
    Row += RowsPerStrip;
  }
}

void ReadPlanarStrips(const TTiffIfdContext& Context, const TTIFFVars& Vars, TTiffStripDecoder& Decoder,
                      std::int32_t RowsPerStrip) {
  const std::int32_t Planes = Vars.SamplesPerPixel;
  const std::size_t StripsPerPlane = Vars.StripOffsets.size() / static_cast<std::size_t>(Planes);
  if (Planes > TiffMaxSamplePlanes || StripsPerPlane == 0) {
    Decoder.Abort();
    return;
  }
  // Uncompressed plane strips hold at least their rows, whatever their byte count says.
  const std::uint64_t UncompressedPlaneBytes = std::uint64_t{static_cast<std::uint32_t>(Vars.ImageWidth)} *
                                               static_cast<std::uint32_t>(RowsPerStrip) *
                                               static_cast<std::uint32_t>(Vars.BitsPerSample / 8);
  const std::int32_t Height = Vars.ImageLength;
  std::int32_t Row = 0;
  for (std::size_t Strip = 0; Strip < StripsPerPlane && Row < Height && !Decoder.Aborting(); ++Strip) {
    std::vector<std::vector<std::uint8_t>> PlaneData(static_cast<std::size_t>(Planes));
    for (std::size_t Plane = 0; Plane < PlaneData.size(); ++Plane) {
      const std::size_t Index = Plane * StripsPerPlane + Strip;
      std::uint64_t ByteCount = SegmentByteCount(Vars.StripByteCounts, Index);
      if (Vars.Compression == TiffCompressionNone) ByteCount = std::max(ByteCount, UncompressedPlaneBytes);
      PlaneData[Plane] = ReadSegment(Context, Vars.StripOffsets[Index], ByteCount);
    }
    Decoder.DecodePlanarStrips(PlaneData, Row, std::min(RowsPerStrip, Height - Row));
    Row += RowsPerStrip;
  }
}

bool IsTileablePixelFormat(TIEBitmapPixelFormat Format) {
  return Format == ie24RGB || Format == ie1g || Format == ie8g || Format == ie8p || Format == ieGray16;
}

}  // namespace

void ReadTiffStrips(const TTiffIfdContext& Context, TTIFFVars& Vars, TIEBitmap& Bitmap, TCodecProgress& Progress) {
  TTiffStripDecoder Decoder(Context, Vars, Bitmap, Progress);
  try {
    if (!PageMatchesBitmap(Vars, Bitmap)) {
      Decoder.Abort();
      return;
    }
    if (!Decoder.Prepare()) return;
    const std::int32_t Height = Vars.ImageLength;
    // A missing, negative or oversized RowsPerStrip means one strip.
    const std::int32_t RowsPerStrip = Vars.RowsPerStrip > 0 && Vars.RowsPerStrip < Height ? Vars.RowsPerStrip : Height;
    StartProgress(Progress, Height, Vars.StripOffsets.size());
    if (Vars.PlanarConfiguration == 1 || (Vars.PlanarConfiguration == 2 && Vars.SamplesPerPixel == 1)) {
      ReadChunkyStrips(Context, Vars, Decoder, RowsPerStrip);
    } else if (Vars.PlanarConfiguration == 2) {
      ReadPlanarStrips(Context, Vars, Decoder, RowsPerStrip);
    } else {
      Decoder.Abort();
    }
  } catch (const std::bad_alloc&) {
    Decoder.Abort();
  } catch (const Exception&) {
    Decoder.Abort();
  }
}

void ReadTiffTiles(const TTiffIfdContext& Context, TTIFFVars& Vars, TIEBitmap& Bitmap, TCodecProgress& Progress) {
  TTiffStripDecoder Decoder(Context, Vars, Bitmap, Progress);
  try {
    const std::int32_t TileWidth = Vars.TileWidth, TileLength = Vars.TileLength;
    const TIEBitmapPixelFormat Format = Bitmap.GetPixelFormat();
    // Bilevel tiles must start on whole bytes of the bitmap's rows.
    if (!PageMatchesBitmap(Vars, Bitmap) || Vars.PlanarConfiguration != 1 || !IsTileablePixelFormat(Format) ||
        TileWidth <= 0 || TileWidth > IEMaxImageSide || TileLength <= 0 || TileLength > IEMaxImageSide ||
        (Format == ie1g && TileWidth % 8 != 0)) {
      Decoder.Abort();
      return;
    }
    if (!Decoder.Prepare()) return;
    // Pages that give their tiles in the strip tables are read the same way.
    const bool HasTileTables = !Vars.TileOffsets.empty();
    const std::vector<std::int32_t>& Offsets = HasTileTables ? Vars.TileOffsets : Vars.StripOffsets;
    const std::vector<std::int32_t>& ByteCounts = HasTileTables ? Vars.TileByteCounts : Vars.StripByteCounts;
    const std::int32_t Width = Vars.ImageWidth, Height = Vars.ImageLength;
    const std::int32_t OneTile = Vars.Params != nullptr ? Vars.Params->TiffGetTile : -1;
    // Every tile of a tile row counts its rows.
    const std::int64_t TilesAcross = OneTile >= 0 ? 1 : (std::int64_t{Width} + TileWidth - 1) / TileWidth;
    StartProgress(Progress, TilesAcross * Height, Offsets.size());
    // Each tile fills only part of the rows it crosses: keep what is there.
    TIERowAccessScope Access(Bitmap, ieraRead | ieraWrite);
    if (OneTile >= 0 && static_cast<std::size_t>(OneTile) >= Offsets.size()) {
      Decoder.Abort();
      return;
    }
    std::int32_t X = 0, Y = 0;
    // Edge tiles reach past the page; only their part inside it is written.
    for (std::size_t Tile = OneTile >= 0 ? static_cast<std::size_t>(OneTile) : 0;
         Tile < Offsets.size() && Y < Height && !Decoder.Aborting(); ++Tile) {
      std::vector<std::uint8_t> Data = ReadSegment(Context, Offsets[Tile], SegmentByteCount(ByteCounts, Tile));
      Decoder.DecodeStrip(Data, Y, X, TileWidth, std::min(TileWidth, Width - X), std::min(TileLength, Height - Y));
      if (OneTile >= 0) break;
      X += TileWidth;
      if (X >= Width) {
        X = 0;
        Y += TileLength;
      }
    }
  } catch (const std::bad_alloc&) {
    Decoder.Abort();
  } catch (const Exception&) {
    Decoder.Abort();
  }
}

// Walking a TIFF page's strips and tiles: where each one lies in the stream,
// how many bytes it holds, and which bitmap rows and columns it fills.
#include <algorithm>
#include <cstring>
#include <new>
#include <optional>

#include "codecrowprogress.h"
#include "exceptions.h"
#include "ielimits.h"
#include "ioparams.h"
#include "stream.h"
#include "tiffdecode.h"

namespace {

// Segments smaller than this are read through a window of the stream this
// large, so that a page of many small strips costs few reads of the stream.
constexpr std::size_t ReadWindowSize = 65536;

bool PageMatchesBitmap(const TTIFFVars& Vars, TIEBitmap& Bitmap) {
  return Vars.ImageWidth > 0 && Vars.ImageLength > 0 && Bitmap.GetWidth() == Vars.ImageWidth &&
         Bitmap.GetHeight() == Vars.ImageLength;
}

// A missing, negative or oversized RowsPerStrip means one strip.
std::int32_t RowsPerStripOf(const TTIFFVars& Vars) {
  return Vars.RowsPerStrip > 0 && Vars.RowsPerStrip < Vars.ImageLength ? Vars.RowsPerStrip : Vars.ImageLength;
}

bool IsTiledPage(const TTIFFVars& Vars) { return Vars.TileWidth > 0 || Vars.TileLength > 0; }

// Pages that give their tiles in the strip tables are read the same way.
const std::vector<std::int32_t>& TileOffsetsOf(const TTIFFVars& Vars) {
  return Vars.TileOffsets.empty() ? Vars.StripOffsets : Vars.TileOffsets;
}

const std::vector<std::int32_t>& TileByteCountsOf(const TTIFFVars& Vars) {
  return Vars.TileOffsets.empty() ? Vars.StripByteCounts : Vars.TileByteCounts;
}

// Bytes of Rows stored rows of Width pixels of Samples samples each; 0 when
// such rows are refused.
std::uint64_t StoredRowBytes(const TTIFFVars& Vars, std::int32_t Width, std::int32_t Samples, std::int32_t Rows) {
  TTiffRowGeometry Geometry;
  if (Rows <= 0 || !ComputeTiffRowGeometry(Vars, Width, Samples, false, Geometry)) return 0;
  return std::uint64_t{static_cast<std::uint32_t>(Geometry.PackedLength)} * static_cast<std::uint32_t>(Rows);
}

// The densest that the page's compression packs its rows; nothing for JPEG,
// whose densest has no such bound.
std::optional<TIECodingDensity> CodingDensityOf(const TTIFFVars& Vars) {
  switch (Vars.Compression) {
    case TiffCompressionNone: return IERawCoding;
    case TiffCompressionPackBits: return IEPackBitsCoding;
    case TiffCompressionDeflate:
    case TiffCompressionAdobeDeflate: return IEDeflateCoding;
    case TiffCompressionLzw: return IELzwCoding;
    default: break;
  }
  if (!IsTiffFaxCompression(Vars.Compression)) return std::nullopt;
  // A fax row takes at least one bit: a white row coded against a white one.
  return TIECodingDensity{8 * StoredRowBytes(Vars, Vars.ImageWidth, Vars.SamplesPerPixel, 1), 1};
}

// The most bytes that a segment of RowBytes bytes of rows takes coded. Fax
// codes can take 6 bits for a pixel (and a few bytes of EOL codes for a row).
std::uint64_t MostSegmentBytes(const TTIFFVars& Vars, std::uint64_t RowBytes) {
  if (Vars.Compression == TiffCompressionNone) return RowBytes;
  if (IsTiffFaxCompression(Vars.Compression)) return 64 * RowBytes + 1024;
  return TiffMostCompressedBytes(RowBytes);
}

// Rows counts every row that a strip or tile delivers.
void StartProgress(TCodecProgress& Progress, std::int64_t Rows, std::size_t Segments) {
  Progress.PercentPerRow = 100.0 / static_cast<double>(Rows);
  Progress.PercentPerStrip = Segments > 0 ? 100.0 / static_cast<double>(Segments) : 0;
  Progress.RowsDone = 0;
}

// Whole-byte uncompressed rows are read one at a time through one row
// buffer, so that a page in one large strip needs no strip-sized buffer.
void ReadUncompressedStripRows(const TTiffSegmentTable& Strips, std::size_t Strip, TTiffStripDecoder& Decoder,
                               std::int32_t FirstRow, std::int32_t Rows, const TTiffRowGeometry& Geometry) {
  std::vector<std::uint8_t> Row(static_cast<std::size_t>(Geometry.PackedLength));
  for (std::int32_t Index = 0; Index < Rows && !Decoder.Aborting(); ++Index) {
    const std::size_t Got =
        Strips.ReadPart(Strip, std::uint64_t{static_cast<std::uint32_t>(Index)} * Row.size(), Row.data(), Row.size());
    if (Got == 0) return;
    Decoder.DecodeStrip(std::span(Row.data(), Got), {FirstRow + Index, 0, Geometry.Width, 1, Geometry.Width, 1});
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
  const TTiffSegmentTable Strips(Context, Vars, Vars.StripOffsets, Vars.StripByteCounts,
                                 StoredRowBytes(Vars, Vars.ImageWidth, Vars.SamplesPerPixel, RowsPerStrip));
  const std::int32_t Height = Vars.ImageLength;
  std::int32_t Row = 0;
  std::vector<std::uint8_t> Data;
  for (std::size_t Strip = 0; Strip < Strips.Count() && Row < Height && !Decoder.Aborting(); ++Strip) {
    const std::int32_t Rows = std::min(RowsPerStrip, Height - Row);
    if (RowByRow) {
      ReadUncompressedStripRows(Strips, Strip, Decoder, Row, Rows, Geometry);
    } else {
      Strips.Read(Strip, Data);
      Decoder.DecodeStrip(Data, {Row, 0, Vars.ImageWidth, RowsPerStrip, Vars.ImageWidth, Rows});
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
  const TTiffSegmentTable Strips(Context, Vars, Vars.StripOffsets, Vars.StripByteCounts,
                                 StoredRowBytes(Vars, Vars.ImageWidth, 1, RowsPerStrip));
  const std::int32_t Height = Vars.ImageLength;
  std::int32_t Row = 0;
  std::vector<std::vector<std::uint8_t>> PlaneData(static_cast<std::size_t>(Planes));
  for (std::size_t Strip = 0; Strip < StripsPerPlane && Row < Height && !Decoder.Aborting(); ++Strip) {
    for (std::size_t Plane = 0; Plane < PlaneData.size(); ++Plane) {
      Strips.Read(Plane * StripsPerPlane + Strip, PlaneData[Plane]);
    }
    Decoder.DecodePlanarStrips(PlaneData, Row, std::min(RowsPerStrip, Height - Row));
    Row += RowsPerStrip;
  }
}

bool IsTileablePixelFormat(TIEBitmapPixelFormat Format) {
  return Format == ie24RGB || Format == ie1g || Format == ie8g || Format == ie8p || Format == ieGray16;
}

}  // namespace

std::uint64_t TiffMostCompressedBytes(std::uint64_t RowBytes) { return 8 * RowBytes + 1024; }

TTiffSegmentTable::TTiffSegmentTable(const TTiffIfdContext& Context, const TTIFFVars& Vars,
                                     const std::vector<std::int32_t>& Offsets,
                                     const std::vector<std::int32_t>& ByteCounts, std::uint64_t RowBytes)
    : FContext(Context), FOffsets(Offsets), FByteCounts(ByteCounts) {
  const std::int64_t StreamSize = Context.Stream->Size();
  FStreamEnd =
      Context.Base >= 0 && StreamSize > Context.Base ? static_cast<std::uint64_t>(StreamSize - Context.Base) : 0;
  // Uncompressed segments hold exactly their rows, whatever their byte counts say.
  FUncompressed = Vars.Compression == TiffCompressionNone;
  FMostBytes = MostSegmentBytes(Vars, RowBytes);
}

std::uint64_t TTiffSegmentTable::OffsetOf(std::size_t Index) const {
  return static_cast<std::uint32_t>(FOffsets[Index]);
}

std::uint64_t TTiffSegmentTable::NextOffsetAfter(std::uint64_t Offset) const {
  if (FSortedOffsets.empty()) {
    FSortedOffsets.reserve(FOffsets.size());
    for (std::size_t Index = 0; Index < FOffsets.size(); ++Index) FSortedOffsets.push_back(OffsetOf(Index));
    std::sort(FSortedOffsets.begin(), FSortedOffsets.end());
  }
  const auto Next = std::upper_bound(FSortedOffsets.begin(), FSortedOffsets.end(), Offset);
  return Next == FSortedOffsets.end() ? FStreamEnd : std::min(*Next, FStreamEnd);
}

std::uint64_t TTiffSegmentTable::PresentLength(std::size_t Index) const {
  const std::uint64_t Offset = OffsetOf(Index);
  if (Offset >= FStreamEnd) return 0;
  std::uint64_t Length = FMostBytes;
  if (!FUncompressed) {
    // A byte count of 0, or none, leaves the segment to run up to the next one.
    const std::uint64_t Counted = Index < FByteCounts.size() ? static_cast<std::uint32_t>(FByteCounts[Index]) : 0;
    Length = std::min(Length, Counted > 0 ? Counted : NextOffsetAfter(Offset) - Offset);
  }
  return std::min(Length, FStreamEnd - Offset);
}

std::size_t TTiffSegmentTable::ReadPart(std::size_t Index, std::uint64_t From, std::uint8_t* Dest,
                                        std::size_t Count) const {
  const std::uint64_t Length = PresentLength(Index);
  if (From >= Length) return 0;
  const auto Wanted = static_cast<std::size_t>(std::min<std::uint64_t>(Count, Length - From));
  const std::uint64_t Offset = OffsetOf(Index) + From;
  if (Wanted >= ReadWindowSize) return ReadStream(Offset, Dest, Wanted);
  if (Offset < FWindowStart || Offset + Wanted > FWindowStart + FWindow.size()) {
    // The window starts at the part asked for; the part lies within the stream.
    FWindow.resize(static_cast<std::size_t>(std::min<std::uint64_t>(ReadWindowSize, FStreamEnd - Offset)));
    FWindow.resize(ReadStream(Offset, FWindow.data(), FWindow.size()));
    FWindowStart = Offset;
  }
  const std::size_t Held =
      std::min<std::size_t>(Wanted, static_cast<std::size_t>(FWindowStart + FWindow.size() - Offset));
  std::memcpy(Dest, FWindow.data() + (Offset - FWindowStart), Held);
  return Held;
}

void TTiffSegmentTable::Read(std::size_t Index, std::vector<std::uint8_t>& Bytes) const {
  Bytes.resize(static_cast<std::size_t>(PresentLength(Index)));
  Bytes.resize(ReadPart(Index, 0, Bytes.data(), Bytes.size()));
}

std::size_t TTiffSegmentTable::ReadStream(std::uint64_t Offset, std::uint8_t* Dest, std::size_t Count) const {
  TStream& Stream = *FContext.Stream;
  Stream.SetPosition(FContext.Base + static_cast<std::int64_t>(Offset));
  std::size_t Done = 0;
  while (Done < Count) {
    const auto Piece = static_cast<std::int32_t>(std::min<std::size_t>(Count - Done, 1 << 30));
    const std::int32_t Got = Stream.Read(Dest + Done, Piece);
    if (Got <= 0) break;
    Done += static_cast<std::size_t>(Got);
  }
  return Done;
}

bool TiffPageDataSuffices(const TTiffIfdContext& Context, const TTIFFVars& Vars) {
  const std::optional<TIECodingDensity> Density = CodingDensityOf(Vars);
  if (!Density) return true;
  const std::uint64_t PageBytes = StoredRowBytes(Vars, Vars.ImageWidth, Vars.SamplesPerPixel, Vars.ImageLength);
  const std::uint64_t LeastCoded = IELeastCodedBytes(PageBytes, *Density);
  // A page read whatever its data holds needs no count of them.
  if (IECodedDataSuffices(PageBytes, LeastCoded, 0)) return true;
  const bool Tiled = IsTiledPage(Vars);
  const bool Planar = !Tiled && Vars.PlanarConfiguration == 2 && Vars.SamplesPerPixel > 1;
  std::uint64_t SegmentRowBytes = 0;
  if (Tiled) {
    SegmentRowBytes = StoredRowBytes(Vars, Vars.TileWidth, Vars.SamplesPerPixel, Vars.TileLength);
  } else {
    SegmentRowBytes = StoredRowBytes(Vars, Vars.ImageWidth, Planar ? 1 : Vars.SamplesPerPixel, RowsPerStripOf(Vars));
  }
  const TTiffSegmentTable Segments(Context, Vars, Tiled ? TileOffsetsOf(Vars) : Vars.StripOffsets,
                                   Tiled ? TileByteCountsOf(Vars) : Vars.StripByteCounts, SegmentRowBytes);
  // The sum stops growing once the whole page could be coded in it.
  std::uint64_t Present = 0;
  for (std::size_t Index = 0; Index < Segments.Count() && Present < LeastCoded; ++Index) {
    Present += Segments.PresentLength(Index);
  }
  return IECodedDataSuffices(PageBytes, LeastCoded, static_cast<std::int64_t>(Present));
}

void ReadTiffStrips(const TTiffIfdContext& Context, TTIFFVars& Vars, TIEBitmap& Bitmap, TCodecProgress& Progress) {
  TTiffStripDecoder Decoder(Context, Vars, Bitmap, Progress);
  try {
    if (!PageMatchesBitmap(Vars, Bitmap)) {
      Decoder.Abort();
      return;
    }
    if (!Decoder.Prepare()) return;
    const std::int32_t RowsPerStrip = RowsPerStripOf(Vars);
    StartProgress(Progress, Vars.ImageLength, Vars.StripOffsets.size());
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
    const TTiffSegmentTable Tiles(Context, Vars, TileOffsetsOf(Vars), TileByteCountsOf(Vars),
                                  StoredRowBytes(Vars, TileWidth, Vars.SamplesPerPixel, TileLength));
    const std::int32_t Width = Vars.ImageWidth, Height = Vars.ImageLength;
    const std::int32_t OneTile = Vars.Params != nullptr ? Vars.Params->TiffGetTile : -1;
    // Every tile of a tile row counts its rows.
    const std::int64_t TilesAcross = OneTile >= 0 ? 1 : (std::int64_t{Width} + TileWidth - 1) / TileWidth;
    StartProgress(Progress, TilesAcross * Height, Tiles.Count());
    // Each tile fills only part of the rows it crosses: keep what is there.
    TIERowAccessScope Access(Bitmap, ieraRead | ieraWrite);
    if (OneTile >= 0 && static_cast<std::size_t>(OneTile) >= Tiles.Count()) {
      Decoder.Abort();
      return;
    }
    std::int32_t X = 0, Y = 0;
    std::vector<std::uint8_t> Data;
    // Edge tiles reach past the page; only their part inside it is written.
    for (std::size_t Tile = OneTile >= 0 ? static_cast<std::size_t>(OneTile) : 0;
         Tile < Tiles.Count() && Y < Height && !Decoder.Aborting(); ++Tile) {
      Tiles.Read(Tile, Data);
      Decoder.DecodeStrip(
          Data, {Y, X, TileWidth, TileLength, std::min(TileWidth, Width - X), std::min(TileLength, Height - Y)});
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

// Old-style JPEG pages (compression 6): the JPEG stream is either one whole
// stream, or a shared header (JPEGInterchangeFormat) followed by the
// entropy-coded data of each strip.
#include <algorithm>
#include <new>
#include <optional>

#include "codecrowprogress.h"
#include "exceptions.h"
#include "iebytereader.h"
#include "ielimits.h"
#include "iestreams.h"
#include "ioparams.h"
#include "jpegfilt.h"
#include "jpegframeheader.h"
#include "stream.h"
#include "tiffdecode.h"

namespace {

// The marker segment at Offset (marker, big-endian length that counts
// itself, payload), or nothing when it is not all in the stream.
std::vector<std::uint8_t> ReadMarkerSegment(const TTiffIfdContext& Context, std::int32_t Offset) {
  const std::vector<std::uint8_t> Head = ReadTiffBytes(Context, static_cast<std::uint32_t>(Offset), 4);
  if (Head.size() < 4) return {};
  const std::uint32_t Length = GetBE16(Head.data() + 2);
  std::vector<std::uint8_t> Segment = ReadTiffBytes(Context, static_cast<std::uint32_t>(Offset), 2 + Length);
  if (Segment.size() < 2 + Length) return {};
  return Segment;
}

void AppendBytes(std::vector<std::uint8_t>& Bytes, const std::vector<std::uint8_t>& More) {
  Bytes.insert(Bytes.end(), More.begin(), More.end());
}

// JPEG data codes whole MCUs, of up to 32 pixels a side, past a page's edges.
constexpr std::int32_t LargestMcuSide = 32;

std::int32_t WithWholeMcus(std::int32_t Side) {
  return static_cast<std::int32_t>((std::int64_t{Side} + LargestMcuSide - 1) / LargestMcuSide * LargestMcuSide);
}

// An interchange header holds tables and a frame header: at most a few
// kilobytes. Every strip carries it again, so with several strips a larger
// one is refused rather than copied and parsed for each.
constexpr std::uint32_t MostSharedHeaderBytes = 16384;

// Whether a stream that declares Frame may be decoded for the page: no more
// than the page in whole MCUs, or when the page names no size (an EXIF
// thumbnail's directory), no more than a thumbnail in thumbnail mode.
bool FrameFitsPage(const TTIFFVars& Vars, const TJpegFrameHeader& Frame) {
  if (Vars.ImageWidth > 0 || Vars.ImageLength > 0) {
    return Frame.Width <= WithWholeMcus(Vars.ImageWidth) && Frame.Height <= WithWholeMcus(Vars.ImageLength);
  }
  return !Vars.ThumbnailMode || (Frame.Width <= TiffThumbnailMaxSide && Frame.Height <= TiffThumbnailMaxSide);
}

// Each strip is decoded as the shared header (plus, after the first strip,
// the first strip's leading marker segment, its scan header) and the strip's
// data; the rows it yields go to the strip's place in the page. The shared
// header declares the whole page: each strip's stream is made to declare
// only the strip's rows, so that no strip decodes (or allocates) the page
// again. The one strip of a page, of the page's width, is decoded straight
// into its rows.
void ReadJpegStrips(const TTiffIfdContext& Context, const TTIFFVars& Vars, TIEBitmap& Bitmap, TCodecProgress& Progress,
                    TIEAbortFlag& Aborting, TIOParamsVals& JpegParams) {
  const std::int32_t Height = Vars.ImageLength;
  const std::int32_t RowsPerStrip = Vars.RowsPerStrip > 0 && Vars.RowsPerStrip < Height ? Vars.RowsPerStrip : Height;
  const std::size_t Strips = Vars.StripOffsets.size();
  std::vector<std::uint8_t> Header;
  if (Vars.JPEGInterchangeFormat > 0 && Vars.JPEGInterchangeFormatLength > 0) {
    const auto HeaderLength = static_cast<std::uint32_t>(Vars.JPEGInterchangeFormatLength);
    if (Strips > 1 && HeaderLength > MostSharedHeaderBytes) {
      Aborting = true;
      return;
    }
    Header = ReadTiffBytes(Context, static_cast<std::uint32_t>(Vars.JPEGInterchangeFormat), HeaderLength);
  }
  const std::vector<std::uint8_t> ScanHeader = ReadMarkerSegment(Context, Vars.StripOffsets[0]);
  // A strip's data is read up to its byte count, and no further than the
  // compressed data of its rows can reach.
  const std::uint64_t MostStripBytes = TiffMostCompressedBytes(
      std::uint64_t{static_cast<std::uint32_t>(Vars.ImageWidth)} * 3 * static_cast<std::uint32_t>(RowsPerStrip));
  TIEMemoryCharge Held(IELimits().MaxImageBytes);
  if (!ChargeTiffPage(Bitmap, Held)) {
    Aborting = true;
    return;
  }
  std::int32_t Row = 0;
  for (std::size_t Strip = 0; Strip < Strips && Row < Height && !Aborting; ++Strip, Row += RowsPerStrip) {
    std::vector<std::uint8_t> Jpeg = Header;
    if (Strip > 0) AppendBytes(Jpeg, ScanHeader);
    const std::uint32_t ByteCount =
        Strip < Vars.StripByteCounts.size() ? static_cast<std::uint32_t>(Vars.StripByteCounts[Strip]) : 0;
    AppendBytes(Jpeg, ReadTiffBytes(Context, static_cast<std::uint32_t>(Vars.StripOffsets[Strip]),
                                    std::min<std::uint64_t>(ByteCount, MostStripBytes)));
    const std::int32_t StripRows = std::min(RowsPerStrip, Height - Row);
    const std::optional<TJpegFrameHeader> Frame = FindJpegFrameHeader(Jpeg);
    if (!Frame || Frame->Width > WithWholeMcus(Vars.ImageWidth)) {
      Aborting = true;
      return;
    }
    if (Frame->Height > StripRows) SetJpegFrameHeight(Jpeg, *Frame, static_cast<std::uint16_t>(StripRows));
    const bool IntoPage = Strips == 1 && Frame->Width == Vars.ImageWidth && Frame->Height >= Height;
    TIEMemStream Stream(Jpeg.data(), static_cast<std::int64_t>(Jpeg.size()));
    // One strip reports through the caller's record; several report per strip.
    TCodecProgress StripProgress;
    StripProgress.Aborting = &Aborting;
    TIEBitmap Beside;
    TIEBitmap& Decoded = IntoPage ? Bitmap : Beside;
    std::int32_t Rows = 0;
    {
      std::optional<TIEChargeCeiling> Ceiling;
      if (!IntoPage) Ceiling.emplace(Held);
      Rows = ReadJpegStream(Stream, nullptr, Decoded, JpegParams, Strips == 1 ? Progress : StripProgress,
                            {.DropAppliedIccMarkers = true, .MaxRows = StripRows});
    }
    // Strip data often ends a little early; most of the strip is enough.
    if (Aborting && 2 * Rows > StripRows) Aborting = false;
    if (Aborting) return;
    if (!IntoPage && Decoded.GetPixelFormat() == ie24RGB) {
      Decoded.BlitRectTo(Bitmap, 0, 0, 0, Row, Vars.ImageWidth, StripRows);
    }
    if (Progress.OnProgress) {
      Progress.OnProgress(Progress.Sender, static_cast<std::int32_t>(Strip * 100 / Strips));
    }
  }
}

// The page bitmap at the size its tags declare.
bool AllocateRGBPage(const TTIFFVars& Vars, TIEBitmap& Bitmap) {
  return Vars.ImageWidth > 0 && Vars.ImageLength > 0 && IEImageSizeAllowed(Vars.ImageWidth, Vars.ImageLength, 24, 32) &&
         Bitmap.AllocatePixels(Vars.ImageWidth, Vars.ImageLength, ie24RGB);
}

// A whole JPEG stream at JPEGInterchangeFormat, or at the first strip or tile.
void ReadWholeJpeg(const TTiffIfdContext& Context, const TTIFFVars& Vars, TIEBitmap& Bitmap, TCodecProgress& Progress,
                   TIEAbortFlag& Aborting, TIOParamsVals& JpegParams) {
  std::int32_t Start = Vars.JPEGInterchangeFormat;
  if (Start == 0 && !Vars.StripOffsets.empty()) Start = Vars.StripOffsets[0];
  if (Start == 0 && !Vars.TileOffsets.empty()) Start = Vars.TileOffsets[0];
  TStream& Stream = *Context.Stream;
  const std::int64_t Position = Context.Base + static_cast<std::uint32_t>(Start);
  if (Start == 0 || Position >= Stream.Size()) {
    Aborting = true;
    return;
  }
  Stream.SetPosition(Position);
  const std::int32_t Length = GetJpegStreamLength(Stream);
  const std::vector<std::uint8_t> Bytes =
      Length > 0 ? ReadTiffBytes(Context, static_cast<std::uint32_t>(Start), static_cast<std::uint32_t>(Length))
                 : std::vector<std::uint8_t>{};
  if (Length <= 0 || Bytes.size() < static_cast<std::size_t>(Length)) {
    Aborting = true;
    return;
  }
  const std::optional<TJpegFrameHeader> Frame = FindJpegFrameHeader(Bytes);
  if (!Frame || !FrameFitsPage(Vars, *Frame)) {
    Aborting = true;
    return;
  }
  TIEMemStream Jpeg(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
  // An EXIF thumbnail's directory often names no size: the JPEG stream's own
  // size is the page's then. A stream of the page's size is decoded straight
  // into it.
  if ((Vars.ImageWidth <= 0 && Vars.ImageLength <= 0) ||
      (Frame->Width == Vars.ImageWidth && Frame->Height == Vars.ImageLength)) {
    ReadJpegStream(Jpeg, nullptr, Bitmap, JpegParams, Progress, {.DropAppliedIccMarkers = true, .GatherIcc = true});
    if (!Aborting && Bitmap.GetPixelFormat() != ie24RGB) Aborting = true;
    return;
  }
  // The stream may code whole tiles or MCUs beyond the page: the page keeps
  // its own size, and the stream's rows are held beside it.
  TIEMemoryCharge Held(IELimits().MaxImageBytes);
  if (!AllocateRGBPage(Vars, Bitmap) || !ChargeTiffPage(Bitmap, Held)) {
    Aborting = true;
    return;
  }
  TIEBitmap Decoded;
  {
    const TIEChargeCeiling Ceiling(Held);
    ReadJpegStream(Jpeg, nullptr, Decoded, JpegParams, Progress, {.DropAppliedIccMarkers = true, .GatherIcc = true});
  }
  if (Aborting) return;
  if (Decoded.GetPixelFormat() != ie24RGB) {
    Aborting = true;
    return;
  }
  Decoded.BlitRectTo(Bitmap, 0, 0, 0, 0, Vars.ImageWidth, Vars.ImageLength);
}

}  // namespace

void ReadTiffJpeg(const TTiffIfdContext& Context, TTIFFVars& Vars, TIEBitmap& Bitmap, TCodecProgress& Progress) {
  TIEAbortFlag Fallback = false;
  TIEAbortFlag& Aborting = CodecAbortFlag(Progress, Fallback);
  try {
    // A fresh parameters object: the page's own keeps what its tags said.
    const std::unique_ptr<TIOParamsVals> JpegParams = MakeTiffJpegParams(Vars.Params, false);
    if (!Vars.StripByteCounts.empty() && !Vars.StripOffsets.empty()) {
      if (!AllocateRGBPage(Vars, Bitmap)) {
        Aborting = true;
        return;
      }
      ReadJpegStrips(Context, Vars, Bitmap, Progress, Aborting, *JpegParams);
    } else {
      ReadWholeJpeg(Context, Vars, Bitmap, Progress, Aborting, *JpegParams);
    }
  } catch (const std::bad_alloc&) {
    Aborting = true;
  } catch (const Exception&) {
    Aborting = true;
  }
}

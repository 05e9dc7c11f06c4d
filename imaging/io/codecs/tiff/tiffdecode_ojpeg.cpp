// Old-style JPEG pages (compression 6): the JPEG stream is either one whole
// stream, or a shared header (JPEGInterchangeFormat) followed by the
// entropy-coded data of each strip.
#include <new>

#include "codecrowprogress.h"
#include "exceptions.h"
#include "ielimits.h"
#include "iestreams.h"
#include "ioparams.h"
#include "jpegfilt.h"
#include "stream.h"
#include "tiffdecode.h"

namespace {

// The marker segment at Offset (marker, big-endian length that counts
// itself, payload), or nothing when it is not all in the stream.
std::vector<std::uint8_t> ReadMarkerSegment(const TTiffIfdContext& Context, std::int32_t Offset) {
  const std::vector<std::uint8_t> Head = ReadTiffBytes(Context, static_cast<std::uint32_t>(Offset), 4);
  if (Head.size() < 4) return {};
  const std::uint32_t Length = (std::uint32_t{Head[2]} << 8) | Head[3];
  std::vector<std::uint8_t> Segment = ReadTiffBytes(Context, static_cast<std::uint32_t>(Offset), 2 + Length);
  if (Segment.size() < 2 + Length) return {};
  return Segment;
}

void WriteBytes(TMemoryStream& Stream, const std::vector<std::uint8_t>& Bytes) {
  if (!Bytes.empty()) Stream.Write(Bytes.data(), static_cast<std::int32_t>(Bytes.size()));
}

// Each strip is decoded as the shared header (plus, after the first strip,
// the first strip's leading marker segment, its scan header) and the strip's
// data; the rows it yields go to the strip's place in the page.
void ReadJpegStrips(const TTiffIfdContext& Context, const TTIFFVars& Vars, TIEBitmap& Bitmap, TCodecProgress& Progress,
                    TIEAbortFlag& Aborting, TIOParamsVals& JpegParams) {
  const std::int32_t Height = Vars.ImageLength;
  const std::int32_t RowsPerStrip = Vars.RowsPerStrip > 0 && Vars.RowsPerStrip < Height ? Vars.RowsPerStrip : Height;
  std::vector<std::uint8_t> Header;
  if (Vars.JPEGInterchangeFormat > 0 && Vars.JPEGInterchangeFormatLength > 0) {
    Header = ReadTiffBytes(Context, static_cast<std::uint32_t>(Vars.JPEGInterchangeFormat),
                           static_cast<std::uint32_t>(Vars.JPEGInterchangeFormatLength));
  }
  const std::vector<std::uint8_t> ScanHeader = ReadMarkerSegment(Context, Vars.StripOffsets[0]);
  const std::size_t Strips = Vars.StripOffsets.size();
  std::int32_t Row = 0;
  for (std::size_t Strip = 0; Strip < Strips && Row < Height && !Aborting; ++Strip, Row += RowsPerStrip) {
    TMemoryStream Jpeg;
    WriteBytes(Jpeg, Header);
    if (Strip > 0) WriteBytes(Jpeg, ScanHeader);
    const std::uint32_t ByteCount =
        Strip < Vars.StripByteCounts.size() ? static_cast<std::uint32_t>(Vars.StripByteCounts[Strip]) : 0;
    WriteBytes(Jpeg, ReadTiffBytes(Context, static_cast<std::uint32_t>(Vars.StripOffsets[Strip]), ByteCount));
    Jpeg.SetPosition(0);
    // One strip reports through the caller's record; several report per strip.
    TCodecProgress StripProgress;
    StripProgress.Aborting = &Aborting;
    TIEBitmap Decoded;
    const std::int32_t Rows = ReadJpegStream(Jpeg, nullptr, Decoded, JpegParams, Strips == 1 ? Progress : StripProgress,
                                             false, false, false, false, true, false, RowsPerStrip, false);
    // Strip data often ends a little early; most of the strip is enough.
    if (Aborting && 2 * Rows > RowsPerStrip) Aborting = false;
    if (Aborting) return;
    if (Decoded.GetPixelFormat() == ie24RGB) {
      Decoded.BlitRectTo(Bitmap, 0, 0, 0, Row, Vars.ImageWidth, std::min(RowsPerStrip, Height - Row));
    }
    if (Progress.OnProgress) {
      Progress.OnProgress(Progress.Sender, static_cast<std::int32_t>(Strip * 100 / Strips));
    }
  }
}

// The page bitmap at the size its tags declare.
bool AllocatePage(const TTIFFVars& Vars, TIEBitmap& Bitmap) {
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
  TIEMemStream Jpeg(Bytes.data(), static_cast<std::int64_t>(Bytes.size()));
  TIEBitmap Decoded;
  ReadJpegStream(Jpeg, nullptr, Decoded, JpegParams, Progress, false, false, false, false, true, true, -1, false);
  if (Aborting) return;
  if (Decoded.GetPixelFormat() != ie24RGB) {
    Aborting = true;
    return;
  }
  // An EXIF thumbnail's directory often names no size: the JPEG stream's own
  // size is the page's then.
  if (Vars.ImageWidth <= 0 && Vars.ImageLength <= 0) {
    Bitmap.Assign(&Decoded);
    return;
  }
  // The stream may code whole tiles or MCUs beyond the page: the page keeps its own size.
  if (!AllocatePage(Vars, Bitmap)) {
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
      if (!AllocatePage(Vars, Bitmap)) {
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

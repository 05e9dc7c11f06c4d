/*
 * Fills a bitmap from bare samples in a stream; size and pixel format come from the bitmap, the
 * stored layout from the parameters. ReadRawPixelStream skips the header, lets OrderOf choose
 * between interleaved rows and separate planes, and finally puts red and blue where the bitmap
 * keeps them. Both readers go through ReadPartOfRecord, which keeps the stream in step with the
 * stored rows whatever their padding.
 */
#include "rawpixelfilt.h"

#include <algorithm>
#include <memory>

#include "codecprogress.h"
#include "iebitmap.h"
#include "iebits.h"
#include "ieswaprb.h"
#include "ioparams.h"
#include "stream.h"
#include "streamprobe.h"

namespace {

enum class TSampleOrder : std::uint8_t { Interleaved, Planar, Unreadable };

// Formats with one sample per pixel ignore Planar, as both layouts are the same for them. The
// others accept just 0 and 1.
TSampleOrder OrderOf(TIEBitmapPixelFormat Format, std::uint8_t Planar) {
  switch (Format) {
    case ie1g:
    case ie8p:
    case ie8g:
    case ieGray16:
    case ie32f: return TSampleOrder::Interleaved;
    case ie24RGB:
    case ieCMYK:
    case ieRGB48:
      if (Planar == 0) return TSampleOrder::Interleaved;
      return Planar == 1 ? TSampleOrder::Planar : TSampleOrder::Unreadable;
    default: return TSampleOrder::Unreadable;
  }
}

void Report(TCodecProgress& Progress, std::int32_t Percent) {
  if (Progress.OnProgress) Progress.OnProgress(Progress.Sender, Percent);
}

// Reads Wanted bytes of a stored record of StoredLength bytes into Buffer and
// steps over the rest of the record; answers the bytes read.
std::int32_t ReadPartOfRecord(TStream& Stream, std::uint8_t* Buffer, std::int32_t Wanted, std::int64_t StoredLength) {
  // Stored and bitmap rows may be padded differently. Wanted 12 of a 10-byte record reads 10 and
  // skips nothing; wanted 10 of 12 reads 10 and skips 2.
  const auto Taken = static_cast<std::int32_t>(std::min<std::int64_t>(Wanted, StoredLength));
  const std::int32_t Got = ReadUpTo(Stream, Buffer, Taken);
  if (StoredLength > Taken) Stream.Seek(StoredLength - Taken, soCurrent);
  return Got;
}

void ReadInterleaved(TStream& Stream, TIEBitmap& Bitmap, std::int64_t StoredRowLength, TCodecProgress& Progress) {
  const std::int32_t RowLength = Bitmap.GetRowLength();
  for (std::int32_t Row = 0; Row < Bitmap.GetHeight(); ++Row) {
    ReadPartOfRecord(Stream, Bitmap.GetRow(Row), RowLength, StoredRowLength);
    // Needs PercentPerRow set beforehand. Four rows report 0, 25, 50 and 75.
    Report(Progress, static_cast<std::int32_t>(static_cast<long double>(Row) * Progress.PercentPerRow));
  }
}

// One plane after the other, channel by channel, each spread into its
// sample of every pixel; progress before each plane and after the last.
void ReadPlanes(TStream& Stream, TIEBitmap& Bitmap, std::int32_t RowAlign, TCodecProgress& Progress) {
  const std::int32_t Width = Bitmap.GetWidth();
  const std::int32_t Planes = Bitmap.GetChannelCount();
  // Bytes of one channel's sample: 24 bits in 3 channels give 1, 48 bits give 2.
  const std::int32_t SampleBytes = Bitmap.GetBitCount() / 8 / Planes;
  // Each row of a plane is padded by itself, so its length follows from a single channel.
  const std::int64_t StoredRowLength = CalcRowLength(Width, SampleBytes * 8, RowAlign);
  const std::int32_t PixelBytes = SampleBytes * Planes;
  const std::int32_t PlaneRowBytes = Width * SampleBytes;
  const auto Samples = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(PlaneRowBytes));
  for (std::int32_t Plane = 0; Plane < Planes; ++Plane) {
    Report(Progress, Plane * 100 / Planes);
    for (std::int32_t Row = 0; Row < Bitmap.GetHeight(); ++Row) {
      const std::int32_t Got = ReadPartOfRecord(Stream, Samples.get(), PlaneRowBytes, StoredRowLength);
      std::uint8_t* Pixel = Bitmap.GetRow(Row) + Plane * SampleBytes;
      // Only whole samples are copied: 5 bytes of 2-byte samples give two pixels, and the rest of
      // the row keeps its contents.
      for (std::int32_t Offset = 0; Offset + SampleBytes <= Got; Offset += SampleBytes, Pixel += PixelBytes) {
        std::copy_n(Samples.get() + Offset, SampleBytes, Pixel);
      }
    }
  }
  Report(Progress, 100);
}

// The bitmap keeps 24-bit pixels blue first and 48-bit ones red first.
void PutChannelsInPlace(TIEBitmap& Bitmap, bool StoredBgr) {
  // Other formats, CMYK among them, pass through unchanged whatever StoredBgr says.
  const TIEBitmapPixelFormat Format = Bitmap.GetPixelFormat();
  if (Format == ie24RGB && !StoredBgr) {
    for (std::int32_t Row = 0; Row < Bitmap.GetHeight(); ++Row) SwapRB(Bitmap.GetRow(Row), Bitmap.GetWidth());
  } else if (Format == ieRGB48 && StoredBgr) {
    for (std::int32_t Row = 0; Row < Bitmap.GetHeight(); ++Row) SwapRB48(Bitmap.GetRow(Row), Bitmap.GetWidth());
  }
}

}  // namespace

void ReadRawPixelStream(TStream& Stream, TIEBitmap& Bitmap, TIOParamsVals& Params, TCodecProgress& Progress) {
  const std::int32_t Height = Bitmap.GetHeight();
  // Also keeps the division below from a zero height, and leaves the stream where it was.
  if (Height < 1 || Bitmap.GetWidth() < 1) return;
  Progress.PercentPerRow = 100.0 / Height;
  // The header is skipped from the current position, so the pixels may lie inside a larger stream.
  if (Params.RawPixelHeaderSize > 0) Stream.Seek(std::int64_t{Params.RawPixelHeaderSize}, soCurrent);
  switch (OrderOf(Bitmap.GetPixelFormat(), Params.RawPixelPlanar)) {
    case TSampleOrder::Interleaved:
      ReadInterleaved(Stream, Bitmap, CalcRowLength(Bitmap.GetWidth(), Bitmap.GetBitCount(), Params.RawPixelRowAlign),
                      Progress);
      break;
    case TSampleOrder::Planar: ReadPlanes(Stream, Bitmap, Params.RawPixelRowAlign, Progress); break;
    case TSampleOrder::Unreadable: return;
  }
  // Runs after all planes are in, since the swap exchanges samples within finished pixels.
  PutChannelsInPlace(Bitmap, Params.RawPixelBgr);
}

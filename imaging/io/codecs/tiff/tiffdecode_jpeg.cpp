// JPEG-compressed strips and tiles (compression 7): each is a JPEG stream of
// its own, abbreviated when the page holds the shared tables (tag 347).
#include <optional>
#include <utility>

#include "codecrowprogress.h"
#include "exceptions.h"
#include "ielimits.h"
#include "iestreams.h"
#include "ioparams.h"
#include "jpegfilt.h"
#include "jpegframeheader.h"
#include "tiffdecode.h"

std::unique_ptr<TIOParamsVals> MakeTiffJpegParams(const TIOParamsVals* Params, bool KeepNativePixelFormat) {
  auto JpegParams = std::make_unique<TIOParamsVals>(nullptr);
  if (Params != nullptr) {
    JpegParams->JpegDCTMethod = Params->JpegDCTMethod;
    if (KeepNativePixelFormat) JpegParams->NativePixelFormat = Params->NativePixelFormat;
  }
  return JpegParams;
}

bool ChargeTiffPage(const TIEBitmap& Page, TIEMemoryCharge& Held) {
  return Held.Charge(static_cast<std::uint64_t>(Page.GetRowLength()) * static_cast<std::uint64_t>(Page.GetHeight()));
}

void TTiffStripDecoder::DecodeJpegStrip(std::span<std::uint8_t> Data, const TTiffSegmentPlace& Place) {
  // A stream that declares more than its strip or tile would have every
  // segment decode (and allocate) that much again.
  const std::optional<TJpegFrameHeader> Frame = FindJpegFrameHeader(Data);
  if (!Frame || Frame->Width > Place.Width || Frame->Height > Place.Rows) {
    Abort();
    return;
  }
  // The JPEG reader writes its own size, resolution, scale, markers and
  // colour map into the parameters it gets: a private object keeps the
  // page's parameters as the tags set them, and full-size decoding.
  if (!FJpegParams) FJpegParams = MakeTiffJpegParams(FVars.Params, true);
  TIEMemStream Strip(Data.data(), static_cast<std::int64_t>(Data.size()));
  TIEMemStream Tables(FVars.JPEGTables.data(), static_cast<std::int64_t>(FVars.JPEGTables.size()));
  const bool HasTables = !FVars.JPEGTables.empty();
  // RGB pages hold their samples without a colour transform.
  const bool RGBPage = FVars.Photometric == TiffPhotometricRGB;
  TCodecProgress StripProgress;
  StripProgress.Aborting = &CodecAbortFlag(FProgress, FAbortFallback);
  // A stream of the page's own size at its corner is decoded straight into
  // the page's rows; any other's rows are held beside the page, so the gate
  // admits them only within what the page leaves.
  const bool FillsPage =
      Place.X == 0 && Place.FirstRow == 0 && Frame->Width == FBitmap.GetWidth() && Frame->Height == FBitmap.GetHeight();
  const TIEBitmapPixelFormat PageFormat = FBitmap.GetPixelFormat();
  TIEMemoryCharge HeldBeside(IELimits().MaxImageBytes);
  if (!FillsPage && !ChargeTiffPage(FBitmap, HeldBeside)) {
    Abort();
    return;
  }
  TIEBitmap Separate;
  TIEBitmap& Decoded = FillsPage ? FBitmap : Separate;
  try {
    std::optional<TIEChargeCeiling> Ceiling;
    if (!FillsPage) Ceiling.emplace(HeldBeside);
    ReadJpegStream(Strip, HasTables ? &Tables : nullptr, Decoded, *FJpegParams, StripProgress,
                   {.RawYCbCr = RGBPage,
                    .InvertCMYK = true,
                    .GatherIcc = true,
                    .NativePixelFormat = FJpegParams->NativePixelFormat});
  } catch (const Exception&) {
    // With shared tables a strip that the reader rejects is left blank, as
    // other readers do; without them the page is unreadable.
    if (!HasTables) Abort();
    return;
  }
  if (Aborting()) return;
  if (Decoded.GetPixelFormat() != PageFormat) {
    Abort();
    return;
  }
  if (RGBPage && Decoded.GetPixelFormat() == ie24RGB) {
    const std::int32_t Width = Decoded.GetWidth();
    for (std::int32_t Row = 0; Row < Decoded.GetHeight(); ++Row) {
      std::uint8_t* Pixel = Decoded.GetRow(Row);
      for (std::int32_t Index = 0; Index < Width; ++Index, Pixel += 3) std::swap(Pixel[0], Pixel[2]);
    }
  }
  if (!FillsPage) Decoded.BlitRectTo(FBitmap, 0, 0, Place.X, Place.FirstRow, Place.VisibleWidth, Place.VisibleRows);
  for (std::int32_t Row = 0; Row < Place.VisibleRows; ++Row) CountRow();
}

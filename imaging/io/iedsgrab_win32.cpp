// The video format and the copy of the current frame into a bitmap.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "iebitmap.h"
#include "iedibdecode.h"
#include "ieds_win32.h"
#include "ielimits.h"
#include "imagingproc.h"

namespace {

// The 24-bit frame that a video-info media type describes: its size, and
// whether its rows are stored top row first (a negative height).
struct TGrabbedFrame {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  bool TopDown = false;
  std::int64_t RowBytes = 0;
};

// The frame of the grabber's connected type; nothing for a type that is not
// video-info RGB24 of a size the limits allow.
std::optional<TGrabbedFrame> FrameOfType(const AM_MEDIA_TYPE& Type) {
  if (!IsEqualGUID(Type.formattype, FORMAT_VideoInfo) || Type.cbFormat < sizeof(VIDEOINFOHEADER)) return std::nullopt;
  const BITMAPINFOHEADER& Header = reinterpret_cast<const VIDEOINFOHEADER*>(Type.pbFormat)->bmiHeader;
  if (!IsEqualGUID(Type.subtype, MEDIASUBTYPE_RGB24) || Header.biBitCount != 24) return std::nullopt;
  TGrabbedFrame Frame;
  Frame.Width = Header.biWidth;
  Frame.TopDown = Header.biHeight < 0;
  // The most negative height has no magnitude in 32 bits.
  if (Header.biHeight == INT32_MIN) return std::nullopt;
  Frame.Height = std::abs(Header.biHeight);
  if (!IEImageSizeAllowed(Frame.Width, Frame.Height, 24, 32)) return std::nullopt;
  Frame.RowBytes = (static_cast<std::int64_t>(Frame.Width) * 24 + 31) / 32 * 4;
  return Frame;
}

// The bytes of a packed DIB that GetCurrentImage hands out: header, colour
// table (or bit-field masks) and rows; 0 for a header that makes no sense.
std::size_t PackedDibSize(const BITMAPINFOHEADER& Header) {
  if (Header.biSize < sizeof(BITMAPINFOHEADER) || Header.biWidth <= 0 || Header.biHeight == 0 ||
      Header.biHeight == INT32_MIN || Header.biBitCount == 0 || Header.biBitCount > 32) {
    return 0;
  }
  std::size_t Colours = Header.biClrUsed;
  if (Colours == 0 && Header.biBitCount <= 8) Colours = std::size_t{1} << Header.biBitCount;
  if (Header.biCompression == BI_BITFIELDS) Colours += 3;
  const std::size_t Row = (static_cast<std::size_t>(Header.biWidth) * Header.biBitCount + 31) / 32 * 4;
  return Header.biSize + Colours * 4 + Row * static_cast<std::size_t>(std::abs(Header.biHeight));
}

}  // namespace

void TIEDirectShow::GetVideoFormat(std::int32_t& Width, std::int32_t& Height, std::wstring& FormatName) {
  if (FStreamConfig) {
    AM_MEDIA_TYPE* Type = nullptr;
    if (FAILED(FStreamConfig->GetFormat(&Type)) || Type == nullptr) return;
    if (IsEqualGUID(Type->formattype, FORMAT_VideoInfo) && Type->cbFormat >= sizeof(VIDEOINFOHEADER)) {
      const BITMAPINFOHEADER& Header = reinterpret_cast<const VIDEOINFOHEADER*>(Type->pbFormat)->bmiHeader;
      Width = Header.biWidth;
      Height = std::abs(Header.biHeight);
    }
    FormatName = VideoSubtypeName(Type->subtype);
    DeleteIEMediaType(Type);
  } else if (FGrabber) {
    AM_MEDIA_TYPE Type{};
    if (FAILED(FGrabber->GetConnectedMediaType(&Type))) return;
    if (IsEqualGUID(Type.formattype, FORMAT_VideoInfo) && Type.cbFormat >= sizeof(VIDEOINFOHEADER)) {
      const BITMAPINFOHEADER& Header = reinterpret_cast<const VIDEOINFOHEADER*>(Type.pbFormat)->bmiHeader;
      Width = Header.biWidth;
      Height = std::abs(Header.biHeight);
    }
    FreeIEMediaType(Type);
  }
}

bool TIEDirectShow::GrabFrame(TIEBitmap& Bitmap) {
  const bool FromRenderer = CopyRendererImage(Bitmap);
  const bool FromGrabber = CopyGrabberFrame(Bitmap);
  return FromRenderer || FromGrabber;
}

bool TIEDirectShow::CopyRendererImage(TIEBitmap& Bitmap) {
  if (!FWindowless) return false;
  const std::int32_t Width = Bitmap.GetWidth(), Height = Bitmap.GetHeight();
  BYTE* Dib = nullptr;
  if (FAILED(FWindowless->GetCurrentImage(&Dib)) || Dib == nullptr) return false;
  const std::unique_ptr<BYTE, decltype(&CoTaskMemFree)> Owned(Dib, CoTaskMemFree);
  const std::size_t Size = PackedDibSize(*reinterpret_cast<const BITMAPINFOHEADER*>(Dib));
  if (Size == 0 || CopyDIBToIEBitmap(std::span<const std::uint8_t>(Dib, Size), Bitmap) == 0) return false;
  // The frame comes back at the size the bitmap had.
  TImagingProc Proc(nullptr);
  Proc.SetAttachedBitmap(&Bitmap);
  Proc.Resample(Width, Height, rfNone);
  return true;
}

bool TIEDirectShow::CopyGrabberFrame(TIEBitmap& Bitmap) {
  if (!FGrabber) return false;
  AM_MEDIA_TYPE Type{};
  if (FAILED(FGrabber->GetConnectedMediaType(&Type))) return false;
  const std::optional<TGrabbedFrame> Frame = FrameOfType(Type);
  FreeIEMediaType(Type);
  if (!Frame) return false;
  long Size = 0;
  if (FAILED(FGrabber->GetCurrentBuffer(&Size, nullptr)) || Size <= 0) return false;
  // A buffer shorter than the frame its type describes is not read.
  if (Size < Frame->RowBytes * Frame->Height) return false;

  if (Bitmap.Location() == ieTempFile) Bitmap.SetLocation(ieInMemory);
  if (Bitmap.GetPixelFormat() != ie24RGB || Bitmap.GetWidth() != Frame->Width || Bitmap.GetHeight() != Frame->Height) {
    if (!Bitmap.AllocatePixels(Frame->Width, Frame->Height, ie24RGB)) return false;
  }
  const bool OneBlock = Bitmap.Location() == ieInMemory && Bitmap.Memory() != nullptr && !Bitmap.IsFragmented();
  const std::int64_t BitmapRow = Bitmap.GetRowLength();
  // A bottom-up frame of exactly the block's layout goes straight into it.
  if (OneBlock && !Frame->TopDown && BitmapRow == Frame->RowBytes && BitmapRow * Frame->Height == Size) {
    long Written = Size;
    const HRESULT Result =
        FGrabber->GetCurrentBuffer(&Written, reinterpret_cast<long*>(Bitmap.GetRow(Frame->Height - 1)));
    return SUCCEEDED(Result) && Written == Size;
  }
  std::vector<std::uint8_t> Buffer(static_cast<std::size_t>(Size));
  long Written = Size;
  // Another sample may have come in meanwhile, of another size.
  if (FAILED(FGrabber->GetCurrentBuffer(&Written, reinterpret_cast<long*>(Buffer.data()))) || Written != Size) {
    return false;
  }
  const std::size_t Copied = static_cast<std::size_t>(std::min(BitmapRow, Frame->RowBytes));
  for (std::int32_t K = 0; K < Frame->Height; ++K) {
    const std::int32_t Target = Frame->TopDown ? K : Frame->Height - 1 - K;
    std::memcpy(Bitmap.GetRow(Target), Buffer.data() + static_cast<std::size_t>(K) * Frame->RowBytes, Copied);
  }
  return true;
}

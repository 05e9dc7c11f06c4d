// The in-place format change of pixels held by a framework bitmap.
#include <windows.h>

#include "exceptions.h"
#include "graphics.h"
#include "iebitmap.h"
#include "ieprocessingkernels.h"

namespace {

// A 1-bit host becomes a 24-bit one: set bits white, clear bits black.
void ExpandHostTo24(TBitmap& Host) {
  TBitmap Bits;
  Bits.Assign(&Host);
  const std::int32_t Width = Host.Width(), Height = Host.Height();
  Host.SetSize(1, 1);
  Host.SetPixelFormat(pf24bit);
  Host.SetSize(Width, Height);
  for (std::int32_t Row = 0; Row < Height; ++Row) {
    const auto* From = static_cast<const std::uint8_t*>(Bits.ScanLine(Row));
    auto* To = static_cast<std::uint8_t*>(Host.ScanLine(Row));
    for (std::int32_t X = 0; X < Width; ++X, To += 3) {
      const std::uint8_t Level = GetRowBit(From, X) ? 255 : 0;
      To[0] = To[1] = To[2] = Level;
    }
  }
}

}  // namespace

void TIEBitmap::ConvertHostPixelsTo(TIEBitmapPixelFormat PixelFormat) {
  try {
    if (FHostBitmap == nullptr) FHostBitmap = new TBitmap;
    const TPixelFormat HostFormat = FHostBitmap->PixelFormat();
    if (FHostBitmap->Width() > 0 && FHostBitmap->Height() > 0) {
      if (HostFormat == pf1bit && PixelFormat == ie24RGB) {
        ExpandHostTo24(*FHostBitmap);
      } else if (HostFormat == pf24bit && PixelFormat == ie1g) {
        TIEBitmap Wrapper;
        Wrapper.DitherMethod = DitherMethod;
        Wrapper.WrapTBitmap(FHostBitmap, false);
        if (DitherMethod == 0) {
          ProcessingKernels().DitherToBlackWhite(Wrapper);
        } else if (DitherMethod == 1) {
          ProcessingKernels().ThresholdToBlackWhite(Wrapper, IEThresholdMeanColor);
        }
      } else if (HostFormat == pf24bit && PixelFormat == ie8g) {
        SyncFromTBitmap();
        TIEBitmap Grey;
        Grey.CopyImageKeepAlpha(*this);
        Grey.ChangePixelFormat(ie8g);
        CopyImageKeepAlpha(Grey);
      }
    } else if (PixelFormat == ie1g) {
      FHostBitmap->SetPixelFormat(pf1bit);
    } else if (PixelFormat == ie24RGB) {
      FHostBitmap->SetPixelFormat(pf24bit);
    }
  } catch (const Exception&) {
    // The host keeps what it had; the fields follow it below.
  }
  // The fields describe the host as it now is, so that a combination that
  // changed nothing never makes rows look longer than the host's.
  FWidth = -1;
  SyncFromTBitmap();
}

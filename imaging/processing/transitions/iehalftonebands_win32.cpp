#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>
#include <vector>

#include "directpixels.h"
#include "iehalftonebands.h"
#include "ierowbands.h"
#include "thread.h"

namespace {

// Below this many target pixels a stretch is quicker than starting threads.
constexpr std::int64_t BandedPixelsAtLeast = std::int64_t{1} << 18;
// No band is thinner, so that each call does enough to pay for its own start.
constexpr std::int32_t BandSideAtLeast = 32;

// Whether Rect is a non-empty part of Area.
bool Inside(const TRect& Rect, const TRect& Area) {
  return Rect.Left >= Area.Left && Rect.Top >= Area.Top && Rect.Right <= Area.Right && Rect.Bottom <= Area.Bottom &&
         Rect.Left < Rect.Right && Rect.Top < Rect.Bottom;
}

// One band of a stretch: its part of the target and of the source.
struct TBand {
  TRect Dest;
  TRect Source;
};

// The stretch split into Count bands across the unstretched axis.
std::vector<TBand> Bands(const TRect& Dest, const TRect& Source, bool Rows, std::int32_t Count) {
  std::vector<TBand> Result;
  const std::int32_t Side = Rows ? Dest.Bottom - Dest.Top : Dest.Right - Dest.Left;
  for (std::int32_t I = 0; I < Count; ++I) {
    const std::int32_t From = Side * I / Count, To = Side * (I + 1) / Count;
    if (Rows) {
      Result.push_back({{Dest.Left, Dest.Top + From, Dest.Right, Dest.Top + To},
                        {Source.Left, Source.Top + From, Source.Right, Source.Top + To}});
    } else {
      Result.push_back({{Dest.Left + From, Dest.Top, Dest.Left + To, Dest.Bottom},
                        {Source.Left + From, Source.Top, Source.Left + To, Source.Bottom}});
    }
  }
  return Result;
}

// Stretches the band into a picture of its own and copies that into Target;
// false when the platform could not give the picture.
bool DrawBand(const TBand& Band, const TDirectPixels& Source, const TDirectPixels& Target) {
  const std::int32_t Width = Band.Dest.Right - Band.Dest.Left, Height = Band.Dest.Bottom - Band.Dest.Top;
  BITMAPINFO Info{};
  Info.bmiHeader = Source.Header;
  Info.bmiHeader.biWidth = Width;
  Info.bmiHeader.biHeight = Height;
  Info.bmiHeader.biSizeImage = 0;
  void* Bits = nullptr;
  const HBITMAP Picture = CreateDIBSection(nullptr, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0);
  const HDC DC = Picture != nullptr ? CreateCompatibleDC(nullptr) : nullptr;
  bool Drawn = false;
  if (DC != nullptr) {
    const HGDIOBJ Old = SelectObject(DC, Picture);
    SetStretchBltMode(DC, HALFTONE);
    SetBrushOrgEx(DC, 0, 0, nullptr);
    BITMAPINFO SourceInfo{};
    SourceInfo.bmiHeader = Source.Header;
    // The source rectangle of a bottom-up DIB is counted from its last row.
    const std::int32_t SourceHeight = Band.Source.Bottom - Band.Source.Top;
    Drawn = StretchDIBits(DC, 0, 0, Width, Height, Band.Source.Left, Source.Height - Band.Source.Bottom,
                          Band.Source.Right - Band.Source.Left, SourceHeight, Source.Bits, &SourceInfo, DIB_RGB_COLORS,
                          SRCCOPY) != 0;
    GdiFlush();
    const std::optional<TDirectPixels> Drawing = Drawn ? DirectPixels(DC) : std::nullopt;
    if (Drawing) {
      for (std::int32_t Y = 0; Y < Height; ++Y) {
        std::memcpy(Target.Pixel(Band.Dest.Left, Band.Dest.Top + Y), Drawing->Pixel(0, Y),
                    static_cast<std::size_t>(Width) * 3);
      }
    }
    Drawn = Drawing.has_value();
    SelectObject(DC, Old);
    DeleteDC(DC);
  }
  if (Picture != nullptr) DeleteObject(Picture);
  return Drawn;
}

}  // namespace

bool HalftoneStretchInBands(TCanvas& Canvas, const TRect& Dest, TBitmap& Source, const TRect& SourceRect) {
  const std::int32_t DW = Dest.Right - Dest.Left, DH = Dest.Bottom - Dest.Top;
  const std::int32_t SW = SourceRect.Right - SourceRect.Left, SH = SourceRect.Bottom - SourceRect.Top;
  // Rows keep their height: bands of rows; columns keep their width: bands
  // of columns. A stretch of both axes, or a plain copy, is one call.
  const bool Rows = DH == SH && DW != SW;
  const bool Columns = DW == SW && DH != SH;
  if (!(Rows || Columns) || static_cast<std::int64_t>(DW) * DH < BandedPixelsAtLeast) return false;
  if (Canvas.CopyMode() != cmSrcCopy) return false;
  // Bands inside the target's clip rectangle are drawn whole, as one call
  // draws them; the source's rows are counted from its last one below.
  const std::optional<TDirectPixels> Target = DirectPixels(Canvas.Handle());
  const std::optional<TDirectPixels> Pixels = DirectPixels(Source.Canvas().Handle());
  if (!Target || !Pixels || Pixels->Header.biHeight <= 0 || !Inside(Dest, Target->Drawable) ||
      !Inside(SourceRect, Pixels->Drawable)) {
    return false;
  }
  const std::int32_t Count = std::clamp((Rows ? DH : DW) / BandSideAtLeast, 1, ProcessorCount());
  if (Count < 2) return false;
  const std::vector<TBand> Work = Bands(Dest, SourceRect, Rows, Count);
  // What the platform still holds back for either picture is drawn first.
  GdiFlush();
  std::atomic<bool> AllDrawn{true};
  ScanRowsInBands(
      Count, Count,
      [&](std::int32_t Band) {
        if (!DrawBand(Work[static_cast<std::size_t>(Band)], *Pixels, *Target)) AllDrawn = false;
      },
      [](std::int32_t) {});
  return AllDrawn;
}

void HalftoneStretch(TCanvas& Canvas, const TRect& DestRect, TBitmap& Source, const TRect& SourceRect) {
  if (HalftoneStretchInBands(Canvas, DestRect, Source, SourceRect)) return;
  const HDC DC = Canvas.Handle();
  SetStretchBltMode(DC, HALFTONE);
  Canvas.CopyRect(DestRect, Source.Canvas(), SourceRect);
}

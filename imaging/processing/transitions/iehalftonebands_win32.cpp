#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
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
constexpr std::int32_t BandSideAtLeast = 16;
// Bands for each processor. The threads take them one by one as they come
// free, so a thread that runs slower than the others (on a processor that
// other work shares, where it may take three times as long) holds the
// stretch up by one short band, not by a whole processor's share.
constexpr std::int32_t BandsPerProcessor = 8;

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

// A 24-bit picture with its memory context that bands are stretched into.
// A band drawn at its top-left corner gets the pixels it would get in a
// picture of its own size: the platform stretches only into the rectangle
// asked for.
class TBandPicture {
 public:
  TBandPicture(std::int32_t Width, std::int32_t Height) : FWidth(Width), FHeight(Height) {
    BITMAPINFO Info{};
    Info.bmiHeader.biSize = sizeof Info.bmiHeader;
    Info.bmiHeader.biWidth = Width;
    Info.bmiHeader.biHeight = Height;
    Info.bmiHeader.biPlanes = 1;
    Info.bmiHeader.biBitCount = 24;
    Info.bmiHeader.biCompression = BI_RGB;
    void* Bits = nullptr;
    FBitmap = CreateDIBSection(nullptr, &Info, DIB_RGB_COLORS, &Bits, nullptr, 0);
    FDC = FBitmap != nullptr ? CreateCompatibleDC(nullptr) : nullptr;
    if (FDC == nullptr) return;
    FOldBitmap = SelectObject(FDC, FBitmap);
    SetStretchBltMode(FDC, HALFTONE);
    SetBrushOrgEx(FDC, 0, 0, nullptr);
    FPixels = DirectPixels(FDC);
  }
  ~TBandPicture() {
    if (FDC != nullptr) {
      SelectObject(FDC, FOldBitmap);
      DeleteDC(FDC);
    }
    if (FBitmap != nullptr) DeleteObject(FBitmap);
  }
  TBandPicture(const TBandPicture&) = delete;
  TBandPicture& operator=(const TBandPicture&) = delete;

  // Whether the platform gave the picture, and its pixels.
  bool Made() const { return FPixels.has_value(); }
  bool Holds(std::int32_t Width, std::int32_t Height) const { return Width <= FWidth && Height <= FHeight; }
  std::int32_t Width() const { return FWidth; }
  std::int32_t Height() const { return FHeight; }
  HDC DC() const { return FDC; }
  const TDirectPixels& Pixels() const { return *FPixels; }

 private:
  std::int32_t FWidth;
  std::int32_t FHeight;
  HBITMAP FBitmap = nullptr;
  HDC FDC = nullptr;
  HGDIOBJ FOldBitmap = nullptr;
  std::optional<TDirectPixels> FPixels;
};

// The band pictures not in use, kept from one stretch to the next: a frame
// of a transition would otherwise make and free one for each band, each
// with fresh pages for the system to map in. A band takes a picture and
// gives it back; there are never more than the bands that run at one time.
std::mutex KeptPicturesLock;
std::vector<std::unique_ptr<TBandPicture>> KeptPictures;

// A kept picture that holds Width x Height, or a new one; a kept picture too
// small for it goes, and the new one is at least as large as that was.
std::unique_ptr<TBandPicture> TakePicture(std::int32_t Width, std::int32_t Height) {
  std::unique_ptr<TBandPicture> Smaller;
  {
    const std::lock_guard Lock(KeptPicturesLock);
    for (auto It = KeptPictures.begin(); It != KeptPictures.end(); ++It) {
      if ((*It)->Holds(Width, Height)) {
        std::unique_ptr<TBandPicture> Found = std::move(*It);
        KeptPictures.erase(It);
        return Found;
      }
    }
    if (!KeptPictures.empty()) {
      Smaller = std::move(KeptPictures.back());
      KeptPictures.pop_back();
    }
  }
  if (Smaller) {
    Width = std::max(Width, Smaller->Width());
    Height = std::max(Height, Smaller->Height());
  }
  return std::make_unique<TBandPicture>(Width, Height);
}

void GivePictureBack(std::unique_ptr<TBandPicture> Picture) {
  const std::lock_guard Lock(KeptPicturesLock);
  KeptPictures.push_back(std::move(Picture));
}

// Stretches the band into the top-left corner of Picture and copies that
// into Target; false when the platform could not draw it.
bool DrawBand(const TBand& Band, const TDirectPixels& Source, const TDirectPixels& Target,
              const TBandPicture& Picture) {
  const std::int32_t Width = Band.Dest.Right - Band.Dest.Left, Height = Band.Dest.Bottom - Band.Dest.Top;
  BITMAPINFO SourceInfo{};
  SourceInfo.bmiHeader = Source.Header;
  // The source rectangle of a bottom-up DIB is counted from its last row.
  const std::int32_t SourceHeight = Band.Source.Bottom - Band.Source.Top;
  if (StretchDIBits(Picture.DC(), 0, 0, Width, Height, Band.Source.Left, Source.Height - Band.Source.Bottom,
                    Band.Source.Right - Band.Source.Left, SourceHeight, Source.Bits, &SourceInfo, DIB_RGB_COLORS,
                    SRCCOPY) == 0) {
    return false;
  }
  GdiFlush();
  for (std::int32_t Y = 0; Y < Height; ++Y) {
    std::memcpy(Target.Pixel(Band.Dest.Left, Band.Dest.Top + Y), Picture.Pixels().Pixel(0, Y),
                static_cast<std::size_t>(Width) * 3);
  }
  return true;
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
  const std::int32_t Side = Rows ? DH : DW;
  const std::int32_t Count = std::clamp(Side / BandSideAtLeast, 1, ProcessorCount() * BandsPerProcessor);
  if (Count < 2) return false;
  // Every band's picture is as wide as the target (as high, for bands of
  // columns), so that the pictures kept serve the next frames of a
  // transition, whose stretch grows, and the next bands of this one.
  const std::int32_t Thickest = (Side + Count - 1) / Count;
  const std::int32_t PictureWidth = Rows ? Target->Width : Thickest;
  const std::int32_t PictureHeight = Rows ? Thickest : Target->Height;
  // What the platform still holds back for either picture is drawn first.
  GdiFlush();
  std::atomic<bool> AllDrawn{true};
  // Memory that runs out for a band, on whichever thread, leaves the stretch
  // to one call.
  try {
    const std::vector<TBand> Work = Bands(Dest, SourceRect, Rows, Count);
    ScanRowsInBands(
        Count, Count,
        [&](std::int32_t Band) {
          std::unique_ptr<TBandPicture> Picture = TakePicture(PictureWidth, PictureHeight);
          if (!Picture->Made() || !DrawBand(Work[static_cast<std::size_t>(Band)], *Pixels, *Target, *Picture)) {
            AllDrawn = false;
          }
          if (Picture->Made()) GivePictureBack(std::move(Picture));
        },
        [](std::int32_t) {});
  } catch (const std::bad_alloc&) {
    return false;
  }
  return AllDrawn;
}

void ReleaseHalftoneBandPictures() {
  std::vector<std::unique_ptr<TBandPicture>> Released;
  {
    const std::lock_guard Lock(KeptPicturesLock);
    Released.swap(KeptPictures);
  }
}

void HalftoneStretch(TCanvas& Canvas, const TRect& DestRect, TBitmap& Source, const TRect& SourceRect) {
  if (HalftoneStretchInBands(Canvas, DestRect, Source, SourceRect)) return;
  const HDC DC = Canvas.Handle();
  SetStretchBltMode(DC, HALFTONE);
  Canvas.CopyRect(DestRect, Source.Canvas(), SourceRect);
}

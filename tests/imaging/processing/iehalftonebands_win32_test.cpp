// The halftone stretch drawn in bands against one call of the platform's own.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <thread>

#include "allocationcount.h"
#include "iehalftonebands.h"
#include "transitionpictures.h"

namespace {

constexpr std::int32_t FrameWidth = 720, FrameHeight = 560;

std::unique_ptr<TBitmap> Frame() {
  return PictureOfBytes(FrameWidth, FrameHeight, [](std::int32_t Y, std::int32_t I) { return Y * 7 + I * 3; });
}

// Source onto Dest of a fresh frame by one platform call.
std::unique_ptr<TBitmap> StretchedByOneCall(TBitmap& Source, const TRect& Dest, const TRect& SourceRect) {
  auto Result = Frame();
  TCanvas& Canvas = Result->Canvas();
  SetStretchBltMode(Canvas.Handle(), HALFTONE);
  SetBrushOrgEx(Canvas.Handle(), 0, 0, nullptr);
  Canvas.CopyRect(Dest, Source.Canvas(), SourceRect);
  GdiFlush();
  return Result;
}

bool SamePixels(TBitmap& A, TBitmap& B) {
  GdiFlush();
  for (std::int32_t Y = 0; Y < A.Height(); ++Y) {
    if (std::memcmp(A.ScanLine(Y), B.ScanLine(Y), static_cast<std::size_t>(A.Width()) * 3) != 0) return false;
  }
  return true;
}

struct TStretchCase {
  const char* Name;
  TRect Dest;
  TRect Source;
  bool Banded;
};

// A source whose neighbouring pixels differ widely, so that a band stretched
// from a row or column off shows in many bytes.
const std::unique_ptr<TBitmap>& Source() {
  static const auto Picture = TransitionPicture(1000, 800, 3);
  return Picture;
}

// Each case twice: first into band pictures made for it, then into those kept
// from all the cases, which are larger than some of its bands and of the
// other shape (wide for bands of rows, tall for bands of columns) for others.
TEST(HalftoneBands, GiveThePixelsOfOnePlatformCall) {
  const TStretchCase Cases[] = {
      {"narrower, whole source", {0, 0, 613, 560}, {0, 0, 1000, 560}, true},
      {"wider, part of the source at an offset", {37, 11, 719, 531}, {101, 203, 480, 723}, true},
      {"lower, rows kept", {0, 20, 720, 417}, {140, 3, 860, 798}, true},
      {"higher, columns at an offset", {5, 0, 605, 560}, {399, 500, 999, 533}, true},
      {"rows in thicker bands", {0, 180, 700, 560}, {150, 0, 999, 380}, true},
      {"both axes stretched", {0, 0, 700, 500}, {0, 0, 1000, 800}, false},
      {"a plain copy", {0, 0, 720, 560}, {0, 0, 720, 560}, false},
      {"too small to share", {0, 0, 300, 200}, {0, 0, 500, 200}, false},
      {"reaching outside the frame", {-10, 0, 600, 560}, {0, 0, 1000, 560}, false},
      {"reaching outside the source", {0, 0, 600, 560}, {0, 300, 1000, 860}, false},
      {"mirrored", {613, 0, 0, 560}, {0, 0, 1000, 560}, false},
  };
  const bool SeveralProcessors = std::thread::hardware_concurrency() > 1;
  ReleaseHalftoneBandPictures();
  for (const char* Pass : {"fresh pictures", "kept pictures"}) {
    for (const TStretchCase& Case : Cases) {
      SCOPED_TRACE(std::string(Case.Name) + ", " + Pass);
      auto Expected = StretchedByOneCall(*Source(), Case.Dest, Case.Source);
      auto Banded = Frame();
      SetBrushOrgEx(Banded->Canvas().Handle(), 0, 0, nullptr);
      const bool Drawn = HalftoneStretchInBands(Banded->Canvas(), Case.Dest, *Source(), Case.Source);
      if (SeveralProcessors) EXPECT_EQ(Drawn, Case.Banded);
      if (Drawn) EXPECT_TRUE(SamePixels(*Banded, *Expected));
      auto Stretched = Frame();
      HalftoneStretch(Stretched->Canvas(), Case.Dest, *Source(), Case.Source);
      EXPECT_TRUE(SamePixels(*Stretched, *Expected));
    }
  }
  ReleaseHalftoneBandPictures();
}

// A clipping region is the caller's: the bands would draw past it, so the
// stretch is one call and stays inside it.
TEST(HalftoneBands, ACanvasThatClipsIsDrawnByOneCall) {
  const TRect Dest{0, 0, 613, 560}, SourceRect{0, 0, 1000, 560};
  auto Expected = Frame();
  auto Clipped = Frame();
  for (TBitmap* Target : {Expected.get(), Clipped.get()}) {
    const HRGN Region = CreateRectRgn(50, 60, 400, 300);
    SelectClipRgn(Target->Canvas().Handle(), Region);
    DeleteObject(Region);
  }
  SetStretchBltMode(Expected->Canvas().Handle(), HALFTONE);
  Expected->Canvas().CopyRect(Dest, Source()->Canvas(), SourceRect);
  EXPECT_FALSE(HalftoneStretchInBands(Clipped->Canvas(), Dest, *Source(), SourceRect));
  HalftoneStretch(Clipped->Canvas(), Dest, *Source(), SourceRect);
  EXPECT_TRUE(SamePixels(*Clipped, *Expected));
}

// Memory that runs out anywhere in a banded stretch, in a band on a kept
// thread or on the calling one, or while the bands are set up, leaves the
// stretch to one platform call: each of the stretch's allocations fails in
// turn, with fresh band pictures to make each time.
TEST(HalftoneBands, DrawByOnePlatformCallWhenMemoryRunsOut) {
  const TRect Dest{0, 0, 613, 560}, SourceRect{0, 0, 1000, 560};
  auto Expected = StretchedByOneCall(*Source(), Dest, SourceRect);
  for (std::int64_t Succeeding = 0;; ++Succeeding) {
    SCOPED_TRACE("allocation " + std::to_string(Succeeding) + " failing");
    ReleaseHalftoneBandPictures();
    auto Stretched = Frame();
    bool Failed = false;
    {
      const TAllocationFailure Failure(Succeeding);
      HalftoneStretch(Stretched->Canvas(), Dest, *Source(), SourceRect);
      Failed = Failure.Failed();
    }
    ASSERT_TRUE(SamePixels(*Stretched, *Expected));
    if (!Failed) break;
  }
}

}  // namespace

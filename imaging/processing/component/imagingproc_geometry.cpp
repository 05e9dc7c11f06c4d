// The processing component's operations that change the size or orientation
// of the image: canvas resizing, resampling, cropping and rotation.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "exceptions.h"
#include "ielimits.h"
#include "ieopaquebounds.h"
#include "ieresample.h"
#include "ierotateangle.h"
#include "ierotateany.h"
#include "ierotatebitbyte.h"
#include "ierotateinterpolated.h"
#include "ierotateshear.h"
#include "imagingproc.h"
#include "numtext.h"

namespace {

struct TSize32 {
  std::int32_t Width, Height;
};

// The size that ResampleTo scales a Width × Height image to; nothing when
// both requested sizes are negative. Raises EOutOfMemory for a size beyond
// the limits gate.
std::optional<TSize32> ResampleSize(std::int32_t Width, std::int32_t Height, std::int32_t NewWidth,
                                    std::int32_t NewHeight, std::int32_t BitCount) {
  // One negative side alone passes: -1 derives it from the other side, 0 keeps the present side,
  // and other negative values count by their magnitude.
  if (NewWidth < 0 && NewHeight < 0) return std::nullopt;
  // 64 bits: a product of two sides, or the magnitude of the lowest integer.
  std::int64_t W = NewWidth == -1  ? std::int64_t{NewHeight} * Width / Height
                   : NewWidth == 0 ? Width
                                   : std::llabs(NewWidth);
  // Integer division can reach 0: a 10 × 1000 image asked for width -1 and height 50 gives 50 * 10
  // / 1000 = 0, raised to 1.
  W = std::max<std::int64_t>(W, 1);
  // Works from the W just limited, so a 400 × 300 image with 200 and -1 gives 200 * 300 / 400 =
  // 150.
  std::int64_t H = NewHeight == -1 ? W * Height / Width : NewHeight == 0 ? Height : std::llabs(NewHeight);
  H = std::max<std::int64_t>(H, 1);
  // The side tests come first, so the casts to 32 bits get only values within IEMaxImageSide.
  if (W > IEMaxImageSide || H > IEMaxImageSide ||
      !IEImageSizeAllowed(static_cast<std::int32_t>(W), static_cast<std::int32_t>(H), std::max(BitCount, 24), 32)) {
    throw EOutOfMemory("Out of memory");
  }
  return TSize32{static_cast<std::int32_t>(W), static_cast<std::int32_t>(H)};
}

std::wstring Widened(const std::string& Text) { return {Text.begin(), Text.end()}; }

// Resample passes the sizes as requested, not as worked out, so its caption may read "Resample
// 200,-1".
std::wstring SizeCaption(const wchar_t* Name, std::int32_t Width, std::int32_t Height) {
  return Name + std::to_wstring(Width) + L"," + std::to_wstring(Height);
}

// Switches AutoUndo off for a scope.
class TAutoUndoOff {
 public:
  // FSaved takes the old setting in the initialiser list, before the body switches it off; the
  // destructor puts it back even when an exception leaves the scope.
  explicit TAutoUndoOff(TImagingProc& Proc) : FProc(Proc), FSaved(Proc.AutoUndo()) { Proc.SetAutoUndo(false); }
  ~TAutoUndoOff() { FProc.SetAutoUndo(FSaved); }
  TAutoUndoOff(const TAutoUndoOff&) = delete;
  TAutoUndoOff& operator=(const TAutoUndoOff&) = delete;

 private:
  TImagingProc& FProc;
  bool FSaved;
};

}  // namespace

void TImagingProc::ImageResize(std::int32_t NewWidth, std::int32_t NewHeight, std::int32_t HorzAlign,
                               std::int32_t VertAlign, std::int32_t FillAlpha) {
  if (!PrepareBitmap(0) || NewWidth < 1 || NewHeight < 1) return;
  // An unchanged size ends here, with no undo entry and no DoFinishWork.
  if (NewWidth == FBitmap->GetWidth() && NewHeight == FBitmap->GetHeight()) return;
  FillAlpha = std::clamp(FillAlpha, 0, 255);
  // The picture and its alpha channel (8 bits, whatever the picture's depth).
  if (!IEImageSizeAllowed(NewWidth, NewHeight, std::max(FBitmap->GetBitCount(), 8), 32)) {
    throw EOutOfMemory("Out of memory");
  }
  // Follows the size checks, so a refused size leaves no undo entry, and precedes the first change
  // to the picture.
  if (FAutoUndo) SaveUndoCaptioned(SizeCaption(L"ImageResize ", NewWidth, NewHeight), ieuImage);
  if (FBitmap->GetWidth() < 2 && FBitmap->GetHeight() < 2) Clear();
  // Called for its effect, not its result: the alpha channel has to be there before ResizeCanvas
  // can give the new area FillAlpha.
  if (FillAlpha < 255) FBitmap->GetAlphaBitmap();
  FBitmap->ResizeCanvas(NewWidth, NewHeight, GetBackground(), FillAlpha, HorzAlign, VertAlign);
  if (FBitmap->IsVoid()) throw EOutOfMemory("Out of memory");
  RefreshTarget();
  DoFinishWork();
}

void TImagingProc::Resample(std::int32_t NewWidth, std::int32_t NewHeight, TResampleFilter Filter) {
  if (!PrepareBitmap(0) || FBitmap->GetWidth() < 1 || FBitmap->GetHeight() < 1) return;
  // The result is only tested: two negative sides return and an excessive size raises before an
  // undo entry is made. ResampleTo works the same size out again.
  if (!ResampleSize(FBitmap->GetWidth(), FBitmap->GetHeight(), NewWidth, NewHeight, FBitmap->GetBitCount())) return;
  if (FAutoUndo) SaveUndoCaptioned(SizeCaption(L"Resample ", NewWidth, NewHeight), ieuImage);
  // Scaling needs a second bitmap, because ResampleTo reads FBitmap while it fills the target and
  // returns at once when given FBitmap itself.
  TIEBitmap Scaled;
  ResampleTo(Scaled, NewWidth, NewHeight, Filter);
  FBitmap->Assign(&Scaled);
  if (FBitmap->IsVoid()) throw EOutOfMemory("Out of memory");
  RefreshTarget();
  DoFinishWork();
}

void TImagingProc::ResampleTo(TIEBitmap& Target, std::int32_t NewWidth, std::int32_t NewHeight,
                              TResampleFilter Filter) {
  // Target is reallocated below, which would destroy the source pixels if it were FBitmap.
  if (!PrepareBitmap(0) || &Target == FBitmap || FBitmap->GetWidth() < 1 || FBitmap->GetHeight() < 1) return;
  const std::optional<TSize32> Size =
      ResampleSize(FBitmap->GetWidth(), FBitmap->GetHeight(), NewWidth, NewHeight, FBitmap->GetBitCount());
  if (!Size) return;
  if (!Target.AllocatePixels(Size->Width, Size->Height, FBitmap->GetPixelFormat())) {
    throw EOutOfMemory("Out of memory");
  }
  // The target's alpha channel follows the image's.
  if (!FBitmap->HasAlpha()) Target.DropAlpha(false, 0);
  ResampleBitmap(*FBitmap, Target, Filter, this, OnProgress);
  DoFinishWork();
}

// Both corners belong to the cut and are limited to the image: on a width of 100, X1 = -5 and X2 =
// 9 give Left 0, Right 9 and CutWidth 10.
void TImagingProc::Crop(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
  if (!PrepareBitmap(0)) return;
  const std::int32_t Width = FBitmap->GetWidth(), Height = FBitmap->GetHeight();
  const std::int32_t Left = std::max(X1, 0), Top = std::max(Y1, 0);
  const std::int32_t Right = std::min(X2, Width - 1), Bottom = std::min(Y2, Height - 1);
  // Corners in the wrong order are not swapped: X1 = 50 with X2 = 40 leaves nothing to cut, as
  // does a rectangle wholly outside the image.
  if (Right < Left || Bottom < Top) return;
  if (Left == 0 && Top == 0 && Right == Width - 1 && Bottom == Height - 1) return;
  const std::int32_t CutWidth = Right - Left + 1, CutHeight = Bottom - Top + 1;
  if (FAutoUndo) SaveUndoCaptioned(L"Crop", ieuImage);
  TIEBitmap Cut(CutWidth, CutHeight, FBitmap->GetPixelFormat());
  if (Cut.IsVoid()) throw EOutOfMemory("Out of memory");
  FBitmap->ClonePaletteInto(Cut);
  FBitmap->BlitRectTo(Cut, Left, Top, 0, 0, CutWidth, CutHeight);
  if (FBitmap->HasAlpha()) {
    // The alpha channel is a bitmap of its own, so it is cut separately, with the same offsets to
    // stay aligned with the picture.
    TIEBitmap& CutAlpha = *Cut.GetAlphaBitmap();
    FBitmap->GetAlphaBitmap()->BlitRectTo(CutAlpha, Left, Top, 0, 0, CutWidth, CutHeight);
    CutAlpha.UpdateSolid();
  }
  FBitmap->Assign(&Cut);
  if (FBitmap->IsVoid()) throw EOutOfMemory("Out of memory");
  RefreshTarget();
  DoFinishWork();
}

void TImagingProc::CropTransparentBorder() {
  if (!PrepareBitmap(0)) return;
  TRect Bounds{};
  GetOpaqueBounds(*FBitmap, Bounds);
  // Holds until CropRect has returned, so a caller who wants to go back must save the state
  // beforehand.
  const TAutoUndoOff NoUndo(*this);
  CropRect(Bounds);
}

void TImagingProc::Rotate(double Angle, bool AntiAlias, std::int32_t Mode, TColor Background) {
  // Comes before the zero test, since a NaN compares unequal to 0 and would go on to the rotation.
  RequireFiniteAngle(Angle);
  if (Angle == 0 || !PrepareBitmap(0)) return;
  if (FAutoUndo) SaveUndoCaptioned(L"Rotate " + Widened(FloatToStr(Angle)), ieuImage);
  const TColor Color = Background == -1 ? GetBackground() : Background;
  // The alpha channel is turned on its own, with a transparent new area.
  std::optional<TIEBitmap> Alpha;
  // Copied before the picture turns, while the channel still matches the unrotated pixels.
  if (FBitmap->HasAlpha()) Alpha.emplace().Assign(FBitmap->GetAlphaBitmap());
  const TIEBitmapPixelFormat Format = FBitmap->GetPixelFormat();
  // With AntiAlias, a 24-bit picture at 30 degrees and Mode 1 is interpolated, while at 90 degrees
  // or with Mode 0 it is sheared. An ie1g picture is sheared whatever the Mode; other formats, or
  // no AntiAlias, use RotateAnyFormat.
  if (!AntiAlias || (Format != ie24RGB && Format != ie1g)) {
    RotateAnyFormat(*FBitmap, Color, Angle, this, OnProgress);
    // No progress event is passed, so on this path the listener hears of the picture's rotation
    // alone.
    if (Alpha) RotateAnyFormat(*Alpha, 0, Angle);
  } else if (Mode != 0 && !IsRightAngleMultiple(Angle) && Format == ie24RGB) {
    RotateInterpolated24(*FBitmap, Color, Mode, Angle, this, OnProgress);
    if (Alpha) RotateInterpolated8(*Alpha, 0, Mode, Angle);
  } else {
    RotateShear(*FBitmap, AntiAlias, TColorToColorBGR(Color), Angle, this, OnProgress);
    if (Alpha && Format == ie1g) Rotate8Bit(*Alpha, 0, Angle);
    if (Alpha && Format != ie1g) RotateShear8(*Alpha, AntiAlias, 0, Angle, this, OnProgress);
  }
  // Written back last, replacing whatever channel the picture's own rotation left.
  if (Alpha) FBitmap->GetAlphaBitmap()->Assign(&*Alpha);
  RefreshTarget();
  DoFinishWork();
}

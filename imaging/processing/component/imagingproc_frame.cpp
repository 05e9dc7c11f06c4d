// The frame that the processing operations share: the pixel-format gate and
// the working area of an operation, limited to the selection.
#include <array>
#include <memory>
#include <optional>

#include "iemask.h"
#include "ieviewstatekeeper.h"
#include "imagingproc.h"

namespace {

// For each pixel format, the formats an operation may convert it to, best first.
constexpr std::size_t IEPreferredCount = 7;
using TPreferredFormats = std::array<TIEBitmapPixelFormat, IEPreferredCount>;
constexpr std::array<TPreferredFormats, IEPixelFormatCount> IEPreferredConversions = {{
    /* ieNoFormat */ {},
    /* ie1g */ {ie8g, ieGray16, ie32f, ie24RGB},
    /* ie8p */ {ie24RGB, ieCMYK, ieRGB48, ieCIELab},
    /* ie8g */ {ieGray16, ie32f, ie24RGB, ieCMYK, ieRGB48},
    /* ieGray16 */ {ie32f, ie8g, ieRGB48, ie24RGB, ieCMYK},
    /* ie24RGB */ {ieCMYK, ieCIELab, ieRGB48, ie8p, ieGray16, ie8g},
    /* ie32f */ {ieGray16, ie8g, ie24RGB, ieRGB48, ieCIELab},
    /* ieCMYK */ {ie24RGB, ieRGB48, ieCIELab, ie8g},
    /* ieRGB48 */ {ie24RGB, ieCMYK, ieCIELab, ieGray16},
    /* ieCIELab */ {ie24RGB, ieCMYK, ieRGB48, ie8g},
    /* ieRGB32 */ {ie24RGB, ieCMYK, ieRGB48, ie8g},
}};

bool InSet(TIEPixelFormatSet Set, TIEBitmapPixelFormat Format) { return Format < 16 && (Set & (1u << Format)) != 0; }

}  // namespace

std::optional<TIEBitmapPixelFormat> TImagingProc::GateFormat(TIEPixelFormatSet Allowed) const {
  const TIEBitmapPixelFormat Current = FBitmap->GetPixelFormat();
  if (Allowed == 0 || InSet(Allowed, Current)) return Current;
  if (!FAutoConvertFormat) return std::nullopt;
  if (Current < IEPixelFormatCount) {
    for (TIEBitmapPixelFormat Candidate : IEPreferredConversions[Current]) {
      // The empty places of a row are ieNoFormat, which an operation never allows.
      if (Candidate != ieNoFormat && InSet(Allowed, Candidate)) return Candidate;
    }
  }
  // Down to ie1g: "no format" would throw the picture away.
  for (int Format = ieRGB32; Format >= ie1g; --Format) {
    const auto Candidate = static_cast<TIEBitmapPixelFormat>(Format);
    if (InSet(Allowed, Candidate)) return Candidate;
  }
  return std::nullopt;
}

bool TImagingProc::CheckPixelFormat(TIEPixelFormatSet Allowed) {
  const std::optional<TIEBitmapPixelFormat> Target = GateFormat(Allowed);
  if (!Target) return false;
  if (*Target != FBitmap->GetPixelFormat()) FBitmap->ChangePixelFormat(*Target);
  return true;
}

bool TImagingProc::PrepareBitmap(TIEPixelFormatSet Allowed) {
  if (FBitmap == nullptr) return false;
  RewrapPicture();
  return CheckPixelFormat(Allowed);
}

bool TImagingProc::GetSelectionArea(std::int32_t& X1, std::int32_t& Y1, std::int32_t& X2, std::int32_t& Y2,
                                    const TPoint*& PolygonPoints, std::int32_t& PolygonPointCount, TIEMask*& Mask) {
  RewrapPicture();
  X1 = 0;
  Y1 = 0;
  X2 = FBitmap != nullptr ? FBitmap->GetWidth() : 0;
  Y2 = FBitmap != nullptr ? FBitmap->GetHeight() : 0;
  PolygonPoints = nullptr;
  PolygonPointCount = 0;
  Mask = nullptr;
  TIEViewStateKeeper* Keeper = FindViewStateKeeper(FAttachedImaging);
  if (Keeper == nullptr) return false;
  Mask = &Keeper->SelectionMask();
  if (!Keeper->SelectionActive() || Mask->IsBlank()) return false;
  X1 = Mask->X1();
  Y1 = Mask->Y1();
  X2 = Mask->X2() + 1;
  Y2 = Mask->Y2() + 1;
  PolygonPoints = Keeper->SelectionPoints();
  PolygonPointCount = Keeper->SelectionPointCount();
  return true;
}

bool TImagingProc::BeginWholeImageOperation(TIEPixelFormatSet Allowed, const std::wstring& Caption) {
  if (FBitmap == nullptr) return false;
  // An operation that the gate refuses leaves no undo entry behind: it would
  // push out an entry that still means something.
  RewrapPicture();
  if (!GateFormat(Allowed)) return false;
  // The undo copy keeps the image as it was, before any format conversion.
  if (FAutoUndo) SaveUndoCaptioned(Caption, ieuImage);
  return PrepareBitmap(Allowed);
}

bool TImagingProc::BeginImageOperation(TIEPixelFormatSet Allowed, std::int32_t& X1, std::int32_t& Y1, std::int32_t& X2,
                                       std::int32_t& Y2, const std::wstring& Caption, TIEBitmap*& Work,
                                       TIEMask*& Mask) {
  Work = nullptr;
  Mask = nullptr;
  if (!BeginWholeImageOperation(Allowed, Caption)) return false;
  const TPoint* PolygonPoints = nullptr;
  std::int32_t PolygonPointCount = 0;
  const bool Selected = GetSelectionArea(X1, Y1, X2, Y2, PolygonPoints, PolygonPointCount, Mask);
  // A mask that no active selection stands behind is a leftover: the whole image is worked on.
  if (!Selected || Mask == nullptr || Mask->IsBlank()) {
    Mask = nullptr;
    Work = FBitmap;
    return true;
  }
  const std::int32_t Width = Mask->X2() - Mask->X1() + 1, Height = Mask->Y2() - Mask->Y1() + 1;
  auto Copy = std::make_unique<TIEBitmap>(Width, Height, FBitmap->GetPixelFormat());
  if (Copy->IsVoid()) return false;
  FBitmap->ClonePaletteInto(*Copy);
  FBitmap->BlitRectTo(*Copy, Mask->X1(), Mask->Y1(), 0, 0, Width, Height);
  // The copy carries the alpha values too, so that pixels an operation does
  // not touch keep theirs when the copy goes back.
  if (FBitmap->HasAlpha()) {
    TIEBitmap& CopyAlpha = *Copy->GetAlphaBitmap();
    FBitmap->GetAlphaBitmap()->BlitRectTo(CopyAlpha, Mask->X1(), Mask->Y1(), 0, 0, Width, Height);
    CopyAlpha.UpdateSolid();
  }
  X1 = 0;
  Y1 = 0;
  X2 = Width;
  Y2 = Height;
  Work = Copy.release();
  return true;
}

void TImagingProc::EndImageOperation(TIEBitmap* Work, TIEMask* Mask) {
  if (Work != nullptr && Work != FBitmap) {
    const std::unique_ptr<TIEBitmap> Copy(Work);
    if (Mask != nullptr) {
      Mask->CopyMaskedPixels(*FBitmap, *Copy, false, true, false);
      if (Copy->HasAlpha() && !Copy->GetAlphaBitmap()->Solid) {
        Mask->CopyMaskedPixels(*FBitmap->GetAlphaBitmap(), *Copy->GetAlphaBitmap(), false, true, false);
        FBitmap->GetAlphaBitmap()->Solid = false;
      }
    }
  }
  RefreshTarget();
}

void TImagingProc::RunAreaOperation(const std::wstring& Caption, const TAreaKernel& Kernel) {
  std::int32_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  TIEBitmap* Work = nullptr;
  TIEMask* Mask = nullptr;
  if (!BeginImageOperation(0, X1, Y1, X2, Y2, Caption, Work, Mask)) return;
  try {
    Kernel(*Work, X1, Y1, X2, Y2);
  } catch (...) {
    if (Work != FBitmap) delete Work;
    throw;
  }
  EndImageOperation(Work, Mask);
  DoFinishWork();
}

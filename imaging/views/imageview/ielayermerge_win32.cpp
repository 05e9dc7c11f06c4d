#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "iebitcopy.h"
#include "ieblend.h"
#include "iecolorconvert.h"
#include "ielayer.h"
#include "ielayermerge.h"
#include "ienearest.h"
#include "imagingproc.h"

namespace {

void ResampleToDisplayedSize(TIELayer& Layer, TResampleFilter Filter) {
  TIEBitmap& Bitmap = *Layer.LayerBitmap;
  if (Bitmap.GetWidth() == Layer.GetWidth() && Bitmap.GetHeight() == Layer.GetHeight()) return;
  // Without an owner the component saves no undo entry.
  TImagingProc Proc(nullptr);
  Proc.SetAttachedBitmap(&Bitmap);
  Proc.Resample(Layer.GetWidth(), Layer.GetHeight(), Filter);
}

// One layer as the merge reads it: its pixels as 24-bit rows (an ieCMYK
// layer's as its ink, converted only where a colour is asked for), its alpha
// (255 without a channel) and where it stands in the merged area. The size is
// read once: a bitmap held by a framework bitmap checks its host (a GDI call)
// on every query, which per pixel would cost more than the merge itself.
class TMergeSource {
 public:
  TMergeSource(TIEBitmap& Bitmap, std::int32_t X, std::int32_t Y, std::int32_t Opacity)
      : FBitmap(Bitmap),
        FAlpha(Bitmap.HasAlpha() ? Bitmap.GetAlphaBitmap() : nullptr),
        FX(X),
        FY(Y),
        FWidth(Bitmap.GetWidth()),
        FHeight(Bitmap.GetHeight()),
        FOpacity(Opacity),
        FHoldsInk(Bitmap.GetPixelFormat() == ieCMYK),
        FRow(FHoldsInk ? 0 : static_cast<std::size_t>(FWidth)),
        FInkRow(FHoldsInk ? static_cast<std::size_t>(FWidth) : 0),
        FAlphaRow(static_cast<std::size_t>(FWidth), 255) {}

  std::int32_t& X() { return FX; }
  std::int32_t& Y() { return FY; }
  std::int32_t Right() const { return FX + FWidth; }
  std::int32_t Bottom() const { return FY + FHeight; }
  bool RowIn(std::int32_t Y) const { return Y >= FY && Y < Bottom(); }
  bool In(std::int32_t X, std::int32_t Y) const { return X >= FX && X < Right() && RowIn(Y); }

  // Loads row Y (merged coordinates) as 24-bit pixels, 1-bit rows in black
  // and white, with its alpha row.
  void LoadRow(std::int32_t Y) {
    if (!RowIn(Y)) return;
    const std::int32_t Row = Y - FY;
    if (FAlpha != nullptr) std::copy_n(FAlpha->GetRow(Row), FAlphaRow.size(), FAlphaRow.begin());
    if (FHoldsInk) {
      const auto* P = reinterpret_cast<const TIEColorCMYK*>(FBitmap.GetRow(Row));
      std::copy(P, P + FWidth, FInkRow.begin());
    } else if (FBitmap.GetPixelFormat() == ie24RGB) {
      const auto* P = reinterpret_cast<const TIEColorBGR*>(FBitmap.GetRow(Row));
      std::copy(P, P + FWidth, FRow.begin());
    } else if (FBitmap.GetPixelFormat() == ie1g) {
      ExpandBitRow24(FBitmap.GetRow(Row), reinterpret_cast<std::uint8_t*>(FRow.data()), FWidth);
    } else {
      for (std::int32_t I = 0; I < FWidth; ++I) FRow[static_cast<std::size_t>(I)] = FBitmap.GetPixelAsBGR(I, Row);
    }
  }
  // Whether row Y (merged coordinates) is wholly transparent: no opacity,
  // or an alpha channel of zeros there.
  bool RowTransparent(std::int32_t Y) const {
    if (FOpacity <= 0) return true;
    if (FAlpha == nullptr) return false;
    const std::uint8_t* Row = FAlpha->GetRow(Y - FY);
    // Eight values at a time: every row of a keyed layer is looked at.
    std::int32_t X = 0;
    for (; X + 8 <= FWidth; X += 8) {
      std::uint64_t Values = 0;
      std::memcpy(&Values, Row + X, sizeof(Values));
      if (Values != 0) return false;
    }
    return std::all_of(Row + X, Row + FWidth, [](std::uint8_t A) { return A == 0; });
  }
  // Whether every pixel is opaque.
  bool Opaque() const { return FAlpha == nullptr && FOpacity >= 255; }
  TIEColorBGR Pixel(std::int32_t X) const {
    const auto Index = static_cast<std::size_t>(X - FX);
    return FHoldsInk ? CMYKToRGB(FInkRow[Index]) : FRow[Index];
  }
  // The loaded row's pixel at X as ink. A colour is separated once for a run
  // of pixels of that colour: a keyed text's pixels share the stamp's.
  TIEColorCMYK InkPixel(std::int32_t X) {
    if (FHoldsInk) return FInkRow[static_cast<std::size_t>(X - FX)];
    const TIEColorBGR Colour = Pixel(X);
    if (!FSeparated || !(FSeparatedColour == Colour)) {
      FSeparatedColour = Colour;
      FSeparatedInk = RGBToCMYK(Colour);
      FSeparated = true;
    }
    return FSeparatedInk;
  }
  // The alpha of the loaded row at X, limited by the opacity.
  std::int32_t Alpha(std::int32_t X) const {
    return std::min<std::int32_t>(FAlphaRow[static_cast<std::size_t>(X - FX)], FOpacity);
  }

 private:
  TIEBitmap& FBitmap;
  TIEBitmap* FAlpha;
  std::int32_t FX, FY;
  const std::int32_t FWidth, FHeight;
  std::int32_t FOpacity;
  const bool FHoldsInk;
  std::vector<TIEColorBGR> FRow;
  std::vector<TIEColorCMYK> FInkRow;
  std::vector<std::uint8_t> FAlphaRow;
  bool FSeparated = false;
  TIEColorBGR FSeparatedColour{};
  TIEColorCMYK FSeparatedInk{};
};

std::uint8_t RoundByte(long double V) { return static_cast<std::uint8_t>(std::clamp(std::nearbyint(V), 0.0L, 255.0L)); }

// Where the two layers and the mask stand in the merged area, with negative
// positions shifted away, and the merged area itself.
struct TMergeArea {
  std::int32_t LowerX, LowerY, UpperX, UpperY, MaskX, MaskY;
  std::int32_t Left, Top, Right, Bottom;
};

TMergeArea ComputeMergeArea(const TIELayer& Lower, const TIELayer& Upper, const TIELayer* Mask, bool UseMinPosition) {
  TMergeArea Area{Lower.LeftPos, Lower.TopPos, Upper.LeftPos, Upper.TopPos, 0, 0, 0, 0, 0, 0};
  if (Mask != nullptr) {
    Area.MaskX = Mask->LeftPos;
    Area.MaskY = Mask->TopPos;
  }
  // Negative positions shift all three so that the lower, then the upper, starts at 0.
  for (std::int32_t* Leading : {&Area.LowerX, &Area.LowerY, &Area.UpperX, &Area.UpperY}) {
    const std::int32_t Shift = std::max(0, -*Leading);
    const bool Horizontal = Leading == &Area.LowerX || Leading == &Area.UpperX;
    (Horizontal ? Area.LowerX : Area.LowerY) += Shift;
    (Horizontal ? Area.UpperX : Area.UpperY) += Shift;
    (Horizontal ? Area.MaskX : Area.MaskY) += Shift;
  }
  Area.Right = std::max(Area.LowerX + Lower.GetWidth(), Area.UpperX + Upper.GetWidth());
  Area.Bottom = std::max(Area.LowerY + Lower.GetHeight(), Area.UpperY + Upper.GetHeight());
  Area.Left = UseMinPosition ? std::min(Area.LowerX, Area.UpperX) : 0;
  Area.Top = UseMinPosition ? std::min(Area.LowerY, Area.UpperY) : 0;
  return Area;
}

// A merge over an ieCMYK layer is made in ink: what the upper layer leaves
// uncovered keeps the lower layer's ink, and a covered pixel's ink mixes the
// two inks by the coverage, as a partly covered pixel prints. Any other
// merge is made in B,G,R. These give each pixel in the merge's terms.
TIEColorBGR BackgroundAs(TIEColorBGR Back, TIEColorBGR) { return Back; }
TIEColorCMYK BackgroundAs(TIEColorBGR Back, TIEColorCMYK) { return RGBToCMYK(Back); }

TIEColorBGR PixelAs(TMergeSource& Source, std::int32_t X, TIEColorBGR) { return Source.Pixel(X); }
TIEColorCMYK PixelAs(TMergeSource& Source, std::int32_t X, TIEColorCMYK) { return Source.InkPixel(X); }

// The colour that the upper pixel lays over the lower one by BlendOp.
TIEColorBGR Blended(TMergeSource& L, TMergeSource& U, std::int32_t X, std::int32_t BlendOp, TIEColorBGR) {
  TIEColorBGR C = L.Pixel(X);
  BlendPixel(U.Pixel(X), C, BlendOp);
  return C;
}
// The plain operation lays the upper ink; the others blend colours, whose
// result is separated.
TIEColorCMYK Blended(TMergeSource& L, TMergeSource& U, std::int32_t X, std::int32_t BlendOp, TIEColorCMYK) {
  if (BlendOp == 0) return U.InkPixel(X);
  return RGBToCMYK(Blended(L, U, X, BlendOp, TIEColorBGR{}));
}

// One channel of the covering colour Over, weighted by AU, and of the lower
// pixel, Below, weighted by Under, over the result's alpha.
std::uint8_t MixedChannel(std::uint8_t Over, std::uint8_t Below, long double AU, long double Under,
                          long double Result) {
  return RoundByte((Over * AU + Below * Under) / Result);
}
TIEColorBGR Mixed(TIEColorBGR C, TIEColorBGR Lower, long double AU, long double Under, long double Result) {
  return TIEColorBGR{MixedChannel(C.b, Lower.b, AU, Under, Result), MixedChannel(C.g, Lower.g, AU, Under, Result),
                     MixedChannel(C.r, Lower.r, AU, Under, Result)};
}
TIEColorCMYK Mixed(TIEColorCMYK C, TIEColorCMYK Lower, long double AU, long double Under, long double Result) {
  return TIEColorCMYK{MixedChannel(C.c, Lower.c, AU, Under, Result), MixedChannel(C.m, Lower.m, AU, Under, Result),
                      MixedChannel(C.y, Lower.y, AU, Under, Result), MixedChannel(C.k, Lower.k, AU, Under, Result)};
}

// What one merge reads and where it writes.
struct TMergeRun {
  TMergeSource& L;
  TMergeSource& U;
  std::int32_t BlendOp;
  TIEBitmap* MaskBitmap;
  std::int32_t MX, MY, MW, MH;
  TMergeArea Area;
  TColor Background;
  TIEBitmap& Target;
  // Rows that the upper layer leaves wholly transparent are already right in the target.
  bool KeepsUntouchedRows;
};

template <typename TPixel>
void MergeRows(TMergeRun& Run) {
  TMergeSource &L = Run.L, &U = Run.U;
  TIEBitmap& Target = Run.Target;
  const std::int32_t Left = Run.Area.Left, Top = Run.Area.Top, Right = Run.Area.Right, Bottom = Run.Area.Bottom;
  // The alpha channel is made only once a row is not wholly opaque: the usual
  // merge, a keyed text over a photo, is opaque throughout and would drop it.
  TIEBitmap* TargetAlpha = Target.HasAlpha() ? Target.GetAlphaBitmap() : nullptr;
  std::vector<std::uint8_t> RowAlpha(static_cast<std::size_t>(Right - Left));
  const TColor BackRGB = ColorToRGB(Run.Background);
  const TPixel Back =
      BackgroundAs(TIEColorBGR{static_cast<std::uint8_t>(BackRGB >> 16), static_cast<std::uint8_t>(BackRGB >> 8),
                               static_cast<std::uint8_t>(BackRGB)},
                   TPixel{});
  for (std::int32_t Y = Top; Y < Bottom; ++Y) {
    if (Run.KeepsUntouchedRows && (!U.RowIn(Y) || U.RowTransparent(Y))) continue;
    // Both rows are read before the target's row is written: the target may be the lower bitmap.
    L.LoadRow(Y);
    U.LoadRow(Y);
    auto* Out = reinterpret_cast<TPixel*>(Target.GetRow(Y - Top));
    for (std::int32_t X = Left; X < Right; ++X) {
      const bool LowerIn = L.In(X, Y), UpperIn = U.In(X, Y);
      TPixel& Colour = Out[X - Left];
      std::uint8_t& Alpha = RowAlpha[static_cast<std::size_t>(X - Left)];
      std::int32_t UpperAlpha = 0;
      if (UpperIn) {
        UpperAlpha = U.Alpha(X);
        if (Run.MaskBitmap != nullptr) {
          const bool MaskIn = X >= Run.MX && X < Run.MX + Run.MW && Y >= Run.MY && Y < Run.MY + Run.MH;
          UpperAlpha =
              MaskIn ? std::min<std::int32_t>(UpperAlpha, Run.MaskBitmap->GetPixel8(X - Run.MX, Y - Run.MY)) : 0;
        }
      }
      if (!LowerIn && !UpperIn) {
        Colour = Back;
        Alpha = 0;
      } else if (!LowerIn) {
        Colour = PixelAs(U, X, TPixel{});
        Alpha = static_cast<std::uint8_t>(UpperAlpha);
      } else if (!UpperIn) {
        Colour = PixelAs(L, X, TPixel{});
        Alpha = static_cast<std::uint8_t>(L.Alpha(X));
      } else if (const std::int32_t LowerAlpha = L.Alpha(X); UpperAlpha == 0 && LowerAlpha != 0) {
        // The formula below gives the lower pixel and its alpha exactly here:
        // the common case of a keyed layer, taken without its divisions.
        Colour = PixelAs(L, X, TPixel{});
        Alpha = static_cast<std::uint8_t>(LowerAlpha);
      } else if (UpperAlpha == 255) {
        // And here the blended pixel, opaque.
        Colour = Blended(L, U, X, Run.BlendOp, TPixel{});
        Alpha = 255;
      } else {
        const long double AL = LowerAlpha / 255.0L, AU = UpperAlpha / 255.0L;
        const long double Under = (1 - AU) * AL;
        const long double Result = AU + Under;
        const TPixel C = Blended(L, U, X, Run.BlendOp, TPixel{});
        Colour = Result != 0 ? Mixed(C, PixelAs(L, X, TPixel{}), AU, Under, Result) : C;
        Alpha = RoundByte(Result * 255);
      }
    }
    const bool Opaque = std::all_of(RowAlpha.begin(), RowAlpha.end(), [](std::uint8_t A) { return A == 255; });
    if (TargetAlpha == nullptr && !Opaque) TargetAlpha = Target.GetAlphaBitmap();
    if (TargetAlpha != nullptr) std::copy(RowAlpha.begin(), RowAlpha.end(), TargetAlpha->GetRow(Y - Top));
  }
  if (TargetAlpha == nullptr) return;
  TargetAlpha->UpdateSolid();
  if (TargetAlpha->Solid) Target.DropAlpha(false, 0);
}

// The merge's pixel format: the lower layer's where it is ink, else 24 bits.
TIEBitmapPixelFormat MergedFormat(const TIEBitmap& Lower) {
  return Lower.GetPixelFormat() == ieCMYK ? ieCMYK : ie24RGB;
}

}  // namespace

bool MergeFitsLowerBitmap(const TIELayer& Lower, const TIELayer& Upper, bool UseMinPosition) {
  const TIEBitmap& Bitmap = *Lower.LayerBitmap;
  if (Bitmap.GetPixelFormat() != MergedFormat(Bitmap) || Bitmap.GetWidth() != Lower.GetWidth() ||
      Bitmap.GetHeight() != Lower.GetHeight()) {
    return false;
  }
  const TMergeArea Area = ComputeMergeArea(Lower, Upper, nullptr, UseMinPosition);
  return Area.Left == Area.LowerX && Area.Top == Area.LowerY && Area.Right == Area.LowerX + Lower.GetWidth() &&
         Area.Bottom == Area.LowerY + Lower.GetHeight();
}

void MergeLayerPair(TIELayer& Lower, TIELayer& Upper, TIELayer* Mask, bool UseMinPosition, TColor Background,
                    TResampleFilter Filter, TIEBitmap& Target) {
  ResampleToDisplayedSize(Lower, Filter);
  ResampleToDisplayedSize(Upper, Filter);
  const TMergeArea Area = ComputeMergeArea(Lower, Upper, Mask, UseMinPosition);
  // Read before Target is reallocated: it may be the lower layer's bitmap.
  const TIEBitmapPixelFormat Format = MergedFormat(*Lower.LayerBitmap);
  TMergeSource L(*Lower.LayerBitmap, Area.LowerX, Area.LowerY, Lower.Opacity);
  TMergeSource U(*Upper.LayerBitmap, Area.UpperX, Area.UpperY, Upper.Opacity);

  // The mask is read at its displayed size, through a copy when it differs.
  std::unique_ptr<TIEBitmap> MaskCopy;
  TIEBitmap* MaskBitmap = nullptr;
  std::int32_t MW = 0, MH = 0;
  if (Mask != nullptr) {
    MaskBitmap = Mask->LayerBitmap;
    MW = Mask->GetWidth();
    MH = Mask->GetHeight();
    if (MaskBitmap->GetWidth() != MW || MaskBitmap->GetHeight() != MH) {
      MaskCopy = std::make_unique<TIEBitmap>(MW, MH, ie8g);
      ResampleNearest(*MaskBitmap, *MaskCopy);
      MaskBitmap = MaskCopy.get();
    }
  }

  const std::int32_t Width = Area.Right - Area.Left, Height = Area.Bottom - Area.Top;
  if (Target.GetWidth() != Width || Target.GetHeight() != Height || Target.GetPixelFormat() != Format) {
    Target.AllocatePixels(Width, Height, Format);
  }
  // Written over an opaque lower bitmap, a row that the upper layer leaves
  // wholly transparent is the lower row, opaque: it is left as it is. A text
  // keyed over a photo touches few rows.
  const bool KeepsUntouchedRows = &Target == Lower.LayerBitmap && MaskBitmap == nullptr && L.Opaque() &&
                                  Area.Left == L.X() && Area.Top == L.Y() && Area.Right == L.Right() &&
                                  Area.Bottom == L.Bottom();
  TMergeRun Run{L,  U,  Upper.BlendOp, MaskBitmap, Area.MaskX, Area.MaskY,
                MW, MH, Area,          Background, Target,     KeepsUntouchedRows};
  if (Format == ieCMYK) {
    MergeRows<TIEColorCMYK>(Run);
  } else {
    MergeRows<TIEColorBGR>(Run);
  }
}

// The processing component's grey and colour-reduction operations.
#include <span>
#include <string>

#include "iebilevel.h"
#include "iegrayconvert.h"
#include "iepaletteconvert.h"
#include "imagingproc.h"

namespace {

// The largest palette that a colour reduction builds; larger counts leave the image alone.
constexpr std::int32_t IEMaxReducedColors = 1024;

}  // namespace

void TImagingProc::ConvertToGray() {
  RunAreaOperation(L"ConvertToGray",
                   [&](TIEBitmap& Work, std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
                     ConvertAreaToGray(Work, X1, Y1, X2, Y2, this, OnProgress);
                   });
}

void TImagingProc::ConvertTo(std::int32_t NumColors, bool UseThreshold) {
  std::vector<TIEColorBGR> Palette;
  ReduceColors(L"ConvertTo " + std::to_wstring(NumColors), NumColors, UseThreshold, Palette);
}

void TImagingProc::ConvertToPalette(std::int32_t NumColors, std::vector<TIEColorBGR>& Palette, bool UseThreshold) {
  if (NumColors != 0) ReduceColors(L"ConvertToPalette", NumColors, UseThreshold, Palette);
}

void TImagingProc::ReduceColors(const std::wstring& Caption, std::int32_t NumColors, bool UseThreshold,
                                std::vector<TIEColorBGR>& Palette) {
  if (!BeginWholeImageOperation(IEPixelFormats({ie24RGB}), Caption)) return;
  // A palette shorter than the colours it is to receive grows; entries that
  // are not written keep what the caller had there.
  if (NumColors < 3) {
    const TIEProgressRecord Progress{OnProgress, this};
    if (UseThreshold) {
      ThresholdToBlackWhite(*FBitmap, IEThresholdMeanColor, Progress);
    } else {
      DitherToBlackWhite(*FBitmap, Progress);
    }
    if (Palette.size() < 2) Palette.resize(2);
    Palette[0] = MakeColorBGR(0, 0, 0);
    Palette[1] = MakeColorBGR(255, 255, 255);
  } else if (NumColors <= IEMaxReducedColors) {
    const auto Count = static_cast<std::size_t>(NumColors);
    if (Palette.size() < Count) Palette.resize(Count);
    QuantizeBitmap(*FBitmap, NumColors, std::span<TIEColorBGR>(Palette).first(Count), this, OnProgress);
  }
  RefreshTarget();
  DoFinishWork();
}

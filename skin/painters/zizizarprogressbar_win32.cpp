/*
 * Stretches the bar bitmap over the filled share of a progress bar, on a background picture that
 * is then put on the window in one step.
 */
#include <cstdint>

#include "comctrls.h"
#include "zizizarbars.h"

TzizIzarProgressBar::TzizIzarProgressBar(TControl& Control, TzizIzarWindow& Window)
    : TzizIzarBarImageControl(Control, Window, "ProgressBarImage") {}

TProgressBar& TzizIzarProgressBar::Bar() const { return static_cast<TProgressBar&>(*Control()); }

bool TzizIzarProgressBar::Vertical() const { return Bar().Orientation() == pbVertical; }

void TzizIzarProgressBar::Paint() {
  TBitmap* Image = BarImage();
  if (Image == nullptr || GetHandle() == nullptr) return;
  const std::unique_ptr<TBitmap> Picture = Background();
  const TProgressBar& Progress = Bar();
  TRect Filled = GetBounds();
  // In 64 bits: the range and the product overflow 32 bits for large ranges.
  const std::int64_t Range = std::int64_t{Progress.Max()} - Progress.Min();
  const std::int64_t Done = std::int64_t{Progress.Position()} - Progress.Min();
  const auto Part = [&](std::int32_t Length) {
    // An empty range fills nothing, which also avoids dividing by zero. With a range of 0 to 200
    // at position 50, a length of 120 gives 50 * 120 / 200 = 30; fractions are dropped.
    return Range > 0 ? static_cast<std::int32_t>(Done * Length / Range) : 0;
  };
  if (Vertical()) {
    // A vertical bar fills upwards from its bottom.
    Filled.Top = Filled.Bottom - Part(Filled.Bottom - Filled.Top);
  } else {
    Filled.Right = Filled.Left + Part(Filled.Right - Filled.Left);
  }
  if (Filled.Right > Filled.Left && Filled.Bottom > Filled.Top) Picture->Canvas().StretchDraw(Filled, *Image);
  DrawBitmapAt(*Picture, {0, 0});
}

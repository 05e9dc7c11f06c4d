// The pan and zoom: a rectangle of one picture, moving from a start to an
// end rectangle, drawn over the whole frame.
#include <windows.h>

#include <algorithm>
#include <cmath>

#include "iebitmap.h"
#include "ietransitionframe.h"

namespace {

std::int32_t Interpolated(std::int32_t From, std::int32_t To, std::int32_t Progress) {
  return static_cast<std::int32_t>(
      std::trunc(From - Progress * (static_cast<long double>(From) - To) / IETransitionFullProgress));
}

}  // namespace

void TIETransitionFrame::DrawPanZoom(std::int32_t Progress, TColor Background, const TIEPanZoom& PanZoom) {
  TCanvas& Canvas = FFrame->Canvas();
  const auto Clear = [&] {
    if (PanZoom.ClearFrame) {
      PanZoom.ClearFrame(Canvas);
    } else {
      Canvas.Brush().SetColor(Background);
      Canvas.FillRect(TRect{0, 0, FWidth, FHeight});
    }
  };
  TIEBitmap* Source = PanZoom.Source;
  std::int32_t Left = Interpolated(PanZoom.Start.Left, PanZoom.End.Left, Progress);
  std::int32_t Top = Interpolated(PanZoom.Start.Top, PanZoom.End.Top, Progress);
  const std::int32_t Right = Interpolated(PanZoom.Start.Right, PanZoom.End.Right, Progress);
  const std::int32_t Bottom = Interpolated(PanZoom.Start.Bottom, PanZoom.End.Bottom, Progress);
  bool Clipped = Left < 0 || Top < 0;
  Left = std::max(Left, 0);
  Top = std::max(Top, 0);
  // The rectangle is kept inside the source, which it may lie beside
  // altogether; then, or when it is empty or reversed, only the background
  // is left to show.
  const std::int32_t SourceWidth = Source != nullptr ? Source->GetWidth() : 0;
  const std::int32_t SourceHeight = Source != nullptr ? Source->GetHeight() : 0;
  const std::int32_t Width = std::min(Right - Left, SourceWidth - Left);
  const std::int32_t Height = std::min(Bottom - Top, SourceHeight - Top);
  Clipped = Clipped || Width < Right - Left || Height < Bottom - Top;
  if (Width <= 0 || Height <= 0) {
    Clear();
    return;
  }
  if (!Clipped) {
    Source->DrawScaledToTBitmap(*FFrame, 0, 0, FWidth, FHeight, Left, Top, Width, Height);
    return;
  }
  Clear();
  const long double Scale = static_cast<long double>(Width) / FWidth > static_cast<long double>(Height) / FHeight
                                ? static_cast<long double>(FWidth) / Width
                                : static_cast<long double>(FHeight) / Height;
  const auto DrawnWidth = static_cast<std::int32_t>(std::lrint(Width * Scale));
  const auto DrawnHeight = static_cast<std::int32_t>(std::lrint(Height * Scale));
  const auto X = static_cast<std::int32_t>(std::trunc(FWidth / 2.0L - DrawnWidth / 2.0L));
  const auto Y = static_cast<std::int32_t>(std::trunc(FHeight / 2.0L - DrawnHeight / 2.0L));
  if (DrawnWidth <= 0 || DrawnHeight <= 0) return;
  Source->DrawScaledToTBitmap(*FFrame, X, Y, DrawnWidth, DrawnHeight, Left, Top, Width, Height);
}

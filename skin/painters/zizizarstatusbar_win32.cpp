/*
 * Redraws the bar's size grip straight on the window's device context: a square in the bar's
 * colour, four diagonal lines, then the strips above and left of the square.
 */
#include "comctrls.h"
#include "zizizarstatusbar.h"

namespace {

// The grip's square at the bar's bottom-right corner, and the stripe left
// of it that covers the platform's own grip.
constexpr std::int32_t GripWidth = 15;
constexpr std::int32_t GripHeight = 14;
constexpr std::int32_t GripStripe = 4;

}  // namespace

void TzizIzarStatusBar::Paint() {
  const HWND Window = GetHandle();
  const auto& Bar = static_cast<const TStatusBar&>(*Control());
  if (Window == nullptr || !Bar.SizeGrip()) return;
  const HDC DC = GetDC(Window);
  if (DC == nullptr) return;
  {
    // The scope ends the canvas before ReleaseDC gives back the context it draws on.
    TCanvas Canvas(DC);
    const TRect Client = GetBounds();
    const std::int32_t W = Client.Right, H = Client.Bottom;
    Canvas.Brush().SetColor(Bar.Color());
    const TRect Grip{W - GripWidth - 1, H - GripHeight - 1, W - 1, H - 1};
    Canvas.FillRect(Grip);
    Canvas.Pen().SetColor(clInactiveCaption);
    Canvas.Pen().SetWidth(1);
    Canvas.MoveTo(Grip.Left + 1, Grip.Bottom);
    Canvas.LineTo(Grip.Right, Grip.Top);
    for (std::int32_t I = 0; I < 3; ++I) {
      Canvas.MoveTo(Grip.Left + 4 * I + 5, Grip.Bottom);
      Canvas.LineTo(Grip.Right, Grip.Top + 4 * I + 4);
    }
    // With H = 20 the square starts at 5, so rows 3 and 4 are filled here; with H = 18 it starts
    // at 3 and nothing is left above it.
    if (H - GripHeight - 1 > 3) Canvas.FillRect({W - GripWidth - 1, 3, W - 1, H - GripHeight - 1});
    Canvas.FillRect({W - GripWidth - 1 - GripStripe, 3, W - GripWidth - 1, H - 1});
  }
  ReleaseDC(Window, DC);
}

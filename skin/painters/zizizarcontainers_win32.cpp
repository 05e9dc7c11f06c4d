/*
 * Redraws a group box's frame line and caption straight onto its window, over the box's own.
 */
#include <windows.h>

#include <string>

#include "zizizarcontainers.h"
#include "zizizardrawing.h"
#include "zizizarengine.h"

namespace {

// The caption begins this far from the box's reading start.
constexpr std::int32_t CaptionIndent = 8;

}  // namespace

void TzizIzarGroupBox::Paint() {
  TControl& Box = *Control();
  const HWND Window = GetHandle();
  if (Window == nullptr) return;
  const HDC DC = GetDC(Window);
  {
    TCanvas Canvas(DC);
    Canvas.Font().Assign(&Box.Font());
    const std::int32_t TextHeight = Canvas.TextHeight(L"0");
    // The top line runs through the caption's middle: text 16 high puts it at 16 / 2 - 1 = 7.
    FrameRectColor(Canvas, {0, TextHeight / 2 - 1, Box.Width() - 1, Box.Height() - 1},
                   Engine().GetSkinInteger("ControlBorderColor"));
    const std::wstring Caption = Box.Caption();
    if (!Caption.empty()) {
      const UINT Flags = DT_SINGLELINE | Box.DrawTextBiDiModeFlagsReadingOnly();
      const TRect Measured = Canvas.MeasureText({0, 0, 0, 0}, Caption, Flags);
      // In a right-to-left box 200 wide, a caption 60 wide starts at 200 - 1 - 60 - 8 = 131.
      const std::int32_t Left =
          Box.UseRightToLeftReading() ? Box.Width() - 1 - Measured.Right - CaptionIndent : CaptionIndent;
      // The caption's background in the box's colour covers the frame line behind the text.
      Canvas.Brush().SetColor(Box.Color());
      Canvas.TextRect({Measured.Left + Left, Measured.Top, Measured.Right + Left, Measured.Bottom}, Caption, Flags);
    }
  }
  ReleaseDC(Window, DC);
}

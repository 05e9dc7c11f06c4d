// The transitions that paint over the frame with the platform's copies:
// wipes, slides and the centred rectangles.
#include <windows.h>

#include <cmath>

#include "ietransitionframe.h"

namespace {

// Round(Side x Part / 1024), halves to even.
std::int32_t ScaledSide(std::int32_t Side, std::int32_t Part) {
  return static_cast<std::int32_t>(std::lrint(static_cast<long double>(Side) * Part / IETransitionFullProgress));
}

// The rectangle of Part / 1024 of the frame's size, centred as the wipes
// out from the centre place it.
TRect CentredRect(std::int32_t Width, std::int32_t Height, std::int32_t Part) {
  // The corner comes from the halved sides and the size from the full ones, so that an odd side is
  // still covered completely at 1024. Width 101 gives columns 25 to 74 at part 512, and 0 to 100
  // at part 1024.
  const std::int32_t X = Width / 2 - (Part * (Width / 2) >> 10);
  const std::int32_t Y = Height / 2 - (Part * (Height / 2) >> 10);
  return TRect{X, Y, X + (Part * Width >> 10), Y + (Part * Height >> 10)};
}

}  // namespace

// LineTo leaves out its end point, so a line to H ends on the last row, H - 1.
void TIETransitionFrame::RedLine(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
  TCanvas& Canvas = FFrame->Canvas();
  Canvas.Pen().SetColor(clRed);
  Canvas.MoveTo(X1, Y1);
  Canvas.LineTo(X2, Y2);
}

// Each frame copies everything uncovered so far, which also paints over the red line of the frame
// before. The start picture is drawn only at progress 0, so going backwards would not bring it
// back.
void TIETransitionFrame::DrawWipe(TIETransitionType Transition, std::int32_t Progress) {
  TCanvas& Canvas = FFrame->Canvas();
  TCanvas& End = FEnd->Canvas();
  if (Progress == 0) Canvas.Draw(0, 0, *FStart);
  const std::int32_t W = FWidth;
  const std::int32_t H = FHeight;
  const std::int32_t Left = ScaledSide(W, IETransitionFullProgress - Progress);
  const std::int32_t Top = ScaledSide(H, IETransitionFullProgress - Progress);
  const std::int32_t Across = ScaledSide(W, Progress);
  const std::int32_t Down = ScaledSide(H, Progress);
  const std::int32_t OffsetX = (IETransitionFullProgress - Progress) * W >> 10;
  const std::int32_t OffsetY = (IETransitionFullProgress - Progress) * H >> 10;
  switch (Transition) {
    case iettLeftRight1:
    case iettLeftRight2: {
      const std::int32_t X = Progress * W >> 10;
      Canvas.CopyRect(TRect{0, 0, X, H}, End, TRect{0, 0, X, H});
      if (Transition == iettLeftRight2) RedLine(X, 0, X, H);
      break;
    }
    case iettRightLeft1:
    case iettRightLeft2:
      Canvas.CopyRect(TRect{Left, 0, Left + Across, H}, End, TRect{Left, 0, Left + Across, H});
      if (Transition == iettRightLeft2) RedLine(Left, 0, Left, H);
      break;
    case iettUpDown1:
    case iettUpDown2:
      Canvas.CopyRect(TRect{0, 0, W, Down}, End, TRect{0, 0, W, Down});
      if (Transition == iettUpDown2) RedLine(0, Down, W, Down);
      break;
    case iettDownUp1:
    case iettDownUp2:
      Canvas.CopyRect(TRect{0, Top, W, Top + Down}, End, TRect{0, Top, W, Top + Down});
      if (Transition == iettDownUp2) RedLine(0, Top, W, Top);
      break;
    // The corner slides draw the whole end picture shifted, and the canvas cuts off what lies
    // outside. A 200 x 100 frame at progress 256 is shifted by 150 and 75, which shows a 50 x 25
    // corner of it.
    case iettFromUpLeft: Canvas.Draw(-OffsetX, -OffsetY, *FEnd); break;
    case iettFromUpRight: Canvas.Draw(OffsetX, -OffsetY, *FEnd); break;
    case iettFromBottomLeft: Canvas.Draw(-OffsetX, OffsetY, *FEnd); break;
    default: Canvas.Draw(OffsetX, OffsetY, *FEnd); break;
  }
}

void TIETransitionFrame::DrawCentred(TIETransitionType Transition, std::int32_t Progress) {
  TCanvas& Canvas = FFrame->Canvas();
  const bool Grows = Transition == iettCenter1 || Transition == iettCenterZoom1;
  if (Grows && Progress == 0) Canvas.Draw(0, 0, *FStart);
  // A shrinking start picture frees space around it, so the end picture is laid down afresh for
  // every frame. A growing rectangle covers its predecessor and needs no such repaint.
  if (!Grows) Canvas.Draw(0, 0, *FEnd);
  // The shrinking kinds use the remaining progress: the full frame at 0, an empty rectangle at
  // 1024.
  const TRect Rect = CentredRect(FWidth, FHeight, Grows ? Progress : IETransitionFullProgress - Progress);
  switch (Transition) {
    // Using the same rectangle for source and target keeps the picture still while its window
    // changes. The zooms squeeze the whole picture into the rectangle instead, with the stretch
    // mode set by Prepare.
    case iettCenter1: Canvas.CopyRect(Rect, FEnd->Canvas(), Rect); break;
    case iettCenter2: Canvas.CopyRect(Rect, FStart->Canvas(), Rect); break;
    case iettCenterZoom1: Canvas.StretchDraw(Rect, *FEnd); break;
    default: Canvas.StretchDraw(Rect, *FStart); break;
  }
}

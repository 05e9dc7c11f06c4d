// Measuring in the vector view: the length and area of the view's selection
// outline in MUnit, and the floating hint box that shows the measure under
// way next to the mouse.
#include <cmath>
#include <vector>

#include "iecanvashelpers.h"
#include "iesystem.h"
#include "ievect.h"
#include "ievectunits.h"

namespace {

// A hint position that keeps where the box was.
constexpr std::int32_t KeepPosition = -1000000;

}  // namespace

// Adds up the sides of each polygon in the outline, in MUnit. With one unit per pixel, the
// finished points (0,0), (3,0), (3,4) give 3 + 4 and the closing side of 5, so 12.
double TImagingVect::SelectionPerimeter() {
  const std::vector<TPoint>& Points = SelectionPolygon().Points;
  const long double UX = UnitsPerPixelX();
  const long double UY = UnitsPerPixelY();
  auto Length = [&](const TPoint& A, const TPoint& B) {
    // The widening to long double comes before the subtraction, so coordinates far apart cannot
    // overflow an int32. The units are applied per axis because a pixel need not be square.
    const long double DX = std::abs(static_cast<long double>(B.X) - A.X) * UX;
    const long double DY = (static_cast<long double>(B.Y) - A.Y) * UY;
    return std::sqrt(DX * DX + DY * DY);
  };
  const std::size_t Count = Points.size();
  long double Total = 0;
  std::size_t First = 0;
  for (std::size_t I = 1; I < Count; ++I) {
    if (TIESelectionPolygon::IsSeparator(Points[I - 1])) continue;
    if (TIESelectionPolygon::IsSeparator(Points[I])) {
      // The polygon closes; the next one starts after the separator.
      Total += Length(Points[I - 1], Points[First]);
      First = I + 1;
      continue;
    }
    Total += Length(Points[I - 1], Points[I]);
  }
  // First equals Count when the list ends in a separator, and that polygon has been closed in the
  // loop already. The test on Count also keeps Count - 1 from wrapping round on an empty list.
  const bool LastIsPoint = Count >= 2 && First < Count && !TIESelectionPolygon::IsSeparator(Points[Count - 1]);
  // A finished outline is closed back to its first point. One still being drawn stays open, or
  // runs on to the mouse when PerimeterToMouse is set.
  if (LastIsPoint && !SelectionInProgress() && Count > 2) Total += Length(Points[Count - 1], Points[First]);
  if (LastIsPoint && SelectionInProgress() && PerimeterToMouse) {
    const TPoint Mouse{ClientToBitmapX(FMouse.LastMouse.X), ClientToBitmapY(FMouse.LastMouse.Y)};
    Total += Length(Points[Count - 1], Mouse);
  }
  return static_cast<double>(Total);
}

// Takes the area from the polygon points when there are more than two, and otherwise counts the
// pixels of the selection mask.
double TImagingVect::SelectionArea() {
  const std::vector<TPoint>& Points = SelectionPolygon().Points;
  const long double UX = UnitsPerPixelX();
  const long double UY = UnitsPerPixelY();
  if (Points.size() > 2) {
    // Twice the signed area under one side. For (0,0), (3,0), (3,4) the three terms are 0, 0 and
    // 12, and half of 12 is the area of 6. The sign depends on the direction of drawing, hence the
    // absolute value at the end.
    auto Term = [](const TPoint& A, const TPoint& B) {
      return (static_cast<long double>(A.X) - B.X) * (static_cast<long double>(B.Y) + A.Y);
    };
    long double Total = 0;
    std::size_t First = 0;
    for (std::size_t I = 0; I < Points.size(); ++I) {
      if (TIESelectionPolygon::IsSeparator(Points[I])) {
        First = I + 1;
        continue;
      }
      const bool Last = I + 1 == Points.size() || TIESelectionPolygon::IsSeparator(Points[I + 1]);
      // The last point of a polygon closes it with its first.
      Total += Term(Points[I], Points[Last ? First : I + 1]);
    }
    return static_cast<double>(std::abs(Total / 2) * UX * UY);
  }
  TIEMask& Mask = SelectionMask();
  // Only a mask of one bit per pixel is counted; a blank one or any other depth measures 0.
  if (Mask.IsBlank() || Mask.BitsPerPixel() != 1) return 0;
  std::int64_t Selected = 0;
  for (std::int32_t Y = Mask.Y1(); Y <= Mask.Y2(); ++Y)
    for (std::int32_t X = Mask.X1(); X <= Mask.X2(); ++X) Selected += Mask.Covers(X, Y) ? 1 : 0;
  return static_cast<double>(Selected * UX * UY);
}

// X, Y and the press point are window pixels. Dividing by the zoom brings them to bitmap pixels,
// to which the units apply.
double TImagingVect::MeasuredLength(std::int32_t X, std::int32_t Y) const {
  // Both end pixels count.
  const long double DX = (X - FMouse.Press.X + 1) * static_cast<long double>(UnitsPerPixelX()) / ZoomFactorX();
  const long double DY = (Y - FMouse.Press.Y + 1) * static_cast<long double>(UnitsPerPixelY()) / ZoomFactorY();
  return static_cast<double>(std::sqrt(DX * DX + DY * DY));
}

void TImagingVect::ShowMeasureHint(std::int32_t X, std::int32_t Y) {
  if (!FHint.On) return;
  if (X == KeepPosition || Y == KeepPosition) {
    X = FHint.Position.X;
    Y = FHint.Position.Y;
  }
  X = std::max(X, 0);
  Y = std::max(Y, 0);
  long double Value = 0;
  std::wstring Suffix = std::wstring(L" ") + IEUnitName(FMUnit);
  // When several measuring modes are on, the first in this order is shown: area, perimeter,
  // length. With none of them the function returns before anything is drawn or stored.
  if (HasVectInteract(viMeasureArea)) {
    Value = SelectionArea();
    Suffix += L'\u00B2';
  } else if (HasVectInteract(viMeasurePerimeter)) {
    Value = SelectionPerimeter();
  } else if (HasVectInteract(viMeasureLength)) {
    Value = MeasuredLength(X, Y);
  } else {
    return;
  }
  // A measure of nothing shows the last one.
  if (Value == 0) Value = FHint.LastValue;
  FHint.LastValue = static_cast<double>(Value);
  const std::string Digits = IEFloatToStrF(Value, ffFixed, FloatPrecision, FloatDigits);
  std::wstring Text = std::wstring(Digits.begin(), Digits.end()) + Suffix;
  if (OnMeasureHint) OnMeasureHint(this, Text, FHint.LastValue);
  DrawTextHintBox(Canvas(), X, Y, Text, HintFont, HintBrush, FHint.Saved, GetViewWidth(), GetViewHeight(),
                  HintBevelLight, HintBevelDark);
  // HideMeasureHint puts the saved pixels back at this position, and KeepPosition reads it.
  FHint.Position = {X, Y};
}

void TImagingVect::HideMeasureHint() {
  if (!FHint.On || FHint.Saved.Width() < 2) return;
  Canvas().Draw(FHint.Position.X, FHint.Position.Y, FHint.Saved);
  // A saved bitmap of width 1 means there is nothing to put back, so a second call does nothing.
  FHint.Saved.SetSize(1, 1);
}

void TImagingVect::RedrawMeasureHint() {
  // The pixels kept from under the hint are those the paint replaced.
  FHint.Saved.SetSize(1, 1);
  if (!DelayedFilterPending()) ShowMeasureHint(KeepPosition, KeepPosition);
}

void TImagingVect::RefreshMeasureHint(std::int32_t X, std::int32_t Y) {
  // The old box has to go first, or its pixels would be saved as the background of the new one.
  HideMeasureHint();
  ShowMeasureHint(X, Y);
}

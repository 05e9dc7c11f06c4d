/*
 * Keeps a framework pen or brush and its GDI+ counterpart in step. Each setter stores the new
 * value in its field first, because GetARGB and the Recreate methods read the fields, and then
 * updates the GDI+ object if GDI+ is enabled. A pen is changed in place, while a brush is built
 * anew at every change. Alpha and line join reach only the GDI+ object; colour, style and pen
 * width also go to the wrapped framework object.
 */
#include <utility>

#include "exceptions.h"
#include "iecanvas.h"
#include "iepixelhelpers.h"

namespace {

constexpr int UnitPixel = 2;
constexpr int DashSolid = 0;
// Hatches are drawn on a transparent black background.
constexpr TColor HatchBackColor = clBlack;
constexpr std::uint8_t HatchBackAlpha = 0;

}  // namespace

TIEPen::TIEPen(TPen& Pen)
    : FPen(Pen), FColor(Pen.Color()), FWidth(static_cast<float>(Pen.Width())), FStyle(Pen.Style()) {
  if (IsGdiPlusEnabled()) RecreateGdiPlusPen();
}

TIEPen::~TIEPen() {
  if (IsGdiPlusEnabled() && FGdiPlusPen != nullptr) GdiPlus().GdipDeletePen(FGdiPlusPen);
}

// FAlpha itself is kept while the style is clear, so a later visible style gets the earlier
// opacity back.
std::uint32_t TIEPen::GetARGB() const { return TColorToARGB(FColor, FStyle == psClear ? 0 : FAlpha); }

void TIEPen::RecreateGdiPlusPen() {
  // The field is nulled before the old pen is deleted, so a failed creation cannot leave it
  // pointing at a deleted pen.
  if (FGdiPlusPen != nullptr) GdiPlus().GdipDeletePen(std::exchange(FGdiPlusPen, nullptr));
  GdiPlus().GdipCreatePen1(GetARGB(), FWidth, UnitPixel, &FGdiPlusPen);
  if (FGdiPlusPen == nullptr) throw Exception("Cannot create TIEPen. GdipCreatePen1 failed.");
  // Creation takes only colour, width and unit, so the dash style and the join have to be applied
  // to each new pen.
  SetStyle(FStyle);
  SetLineJoin(FLineJoin);
}

void TIEPen::SetColor(TColor Value) {
  FColor = Value;
  if (IsGdiPlusEnabled() && FGdiPlusPen != nullptr) GdiPlus().GdipSetPenColor(FGdiPlusPen, GetARGB());
  FPen.SetColor(Value);
}

void TIEPen::SetAlpha(std::uint8_t Value) {
  FAlpha = Value;
  if (IsGdiPlusEnabled() && FGdiPlusPen != nullptr) GdiPlus().GdipSetPenColor(FGdiPlusPen, GetARGB());
}

void TIEPen::SetWidth(float Value) {
  FWidth = Value;
  if (IsGdiPlusEnabled() && FGdiPlusPen != nullptr) GdiPlus().GdipSetPenWidth(FGdiPlusPen, Value);
  // The framework pen takes whole pixels, so 2.7 becomes 2 there and 0.5 becomes 0, while the GDI+
  // pen keeps the fraction.
  FPen.SetWidth(static_cast<std::int32_t>(Value));
}

void TIEPen::SetStyle(TPenStyle Value) {
  FStyle = Value;
  if (IsGdiPlusEnabled() && FGdiPlusPen != nullptr) {
    // Every style sets the colour again: a clear pen is drawn with alpha 0,
    // and a pen leaving the clear style must become visible again.
    GdiPlus().GdipSetPenColor(FGdiPlusPen, GetARGB());
    // The dashed styles are numbered as GDI+'s dash styles; the others draw solid.
    const bool Dashed = Value != psClear && Value != psInsideFrame;
    GdiPlus().GdipSetPenDashStyle(FGdiPlusPen, Dashed ? static_cast<int>(Value) : DashSolid);
  }
  FPen.SetStyle(Value);
}

void TIEPen::SetLineJoin(std::uint8_t Value) {
  FLineJoin = Value;
  if (IsGdiPlusEnabled() && FGdiPlusPen != nullptr) GdiPlus().GdipSetPenLineJoin(FGdiPlusPen, Value);
}

TIEBrush::TIEBrush(TBrush& Brush) : FBrush(Brush), FColor(Brush.Color()), FStyle(Brush.Style()) {
  if (IsGdiPlusEnabled()) RecreateGdiPlusBrush();
}

TIEBrush::~TIEBrush() {
  if (IsGdiPlusEnabled() && FGdiPlusBrush != nullptr) GdiPlus().GdipDeleteBrush(FGdiPlusBrush);
}

std::uint32_t TIEBrush::GetARGB() const { return TColorToARGB(FColor, FStyle == bsClear ? 0 : FAlpha); }

void TIEBrush::RecreateGdiPlusBrush() {
  if (FGdiPlusBrush != nullptr) GdiPlus().GdipDeleteBrush(std::exchange(FGdiPlusBrush, nullptr));
  // A clear brush is a solid fill too, made invisible by the alpha 0 from GetARGB. Hatch brushes
  // take their pattern and colours only at creation, which is why the setters come through here.
  if (FStyle == bsSolid || FStyle == bsClear) {
    GdiPlus().GdipCreateSolidFill(GetARGB(), &FGdiPlusBrush);
    if (FGdiPlusBrush == nullptr) throw Exception("Cannot create TIEBrush. GdipCreateSolidFill failed.");
  } else {
    // The hatches follow GDI+'s hatch styles in order.
    GdiPlus().GdipCreateHatchBrush(FStyle - bsHorizontal, GetARGB(), TColorToARGB(HatchBackColor, HatchBackAlpha),
                                   &FGdiPlusBrush);
    if (FGdiPlusBrush == nullptr) throw Exception("Cannot create TIEBrush. GdipCreateHatchBrush failed.");
  }
}

void TIEBrush::SetColor(TColor Value) {
  FColor = Value;
  if (IsGdiPlusEnabled()) RecreateGdiPlusBrush();
  FBrush.SetColor(Value);
}

void TIEBrush::SetAlpha(std::uint8_t Value) {
  FAlpha = Value;
  if (IsGdiPlusEnabled()) RecreateGdiPlusBrush();
}

void TIEBrush::SetStyle(TBrushStyle Value) {
  FStyle = Value;
  if (IsGdiPlusEnabled()) RecreateGdiPlusBrush();
  FBrush.SetStyle(Value);
}

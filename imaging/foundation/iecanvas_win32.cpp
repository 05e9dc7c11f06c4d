/*
 * Draws lines and filled rectangles through GDI+ or through the framework canvas, as the TIECanvas
 * constructor decides. The pen and brush wrappers keep their own colour, style and alpha; a change
 * of colour or style goes to the framework object and, while GDI+ is enabled, to the GDI+ object
 * as well, so both paths draw alike. GDI+ objects are released only while the library can still be
 * called.
 */
#include <utility>

#include "exceptions.h"
#include "iecanvas.h"
#include "iepixelhelpers.h"

namespace {

constexpr int UnitPixel = 2;
constexpr int DashSolid = 0;

}  // namespace

TIEPen::TIEPen(TPen& Pen)
    : FPen(Pen), FColor(Pen.Color()), FWidth(static_cast<float>(Pen.Width())), FStyle(Pen.Style()) {
  if (IsGdiPlusEnabled()) RecreateGdiPlusPen();
}

TIEPen::~TIEPen() {
  if (IsGdiPlusEnabled() && FGdiPlusPen != nullptr) GdiPlus().GdipDeletePen(FGdiPlusPen);
}

// A clear pen gets alpha 0, so GDI+ still draws the line but nothing shows.
std::uint32_t TIEPen::GetARGB() const { return TColorToARGB(FColor, FStyle == psClear ? 0 : FAlpha); }

void TIEPen::RecreateGdiPlusPen() {
  // The exchange nulls the field before the new pen is made, so if that fails the destructor finds
  // no deleted handle to free again.
  if (FGdiPlusPen != nullptr) GdiPlus().GdipDeletePen(std::exchange(FGdiPlusPen, nullptr));
  GdiPlus().GdipCreatePen1(GetARGB(), FWidth, UnitPixel, &FGdiPlusPen);
  if (FGdiPlusPen == nullptr) throw Exception("GDI+ could not make a pen");
  // A new GDI+ pen starts with default dash and join settings, so the stored ones are applied
  // again. This must follow the null check, since both setters skip a missing pen.
  SetStyle(FStyle);
  SetLineJoin(FLineJoin);
}

void TIEPen::SetColor(TColor Value) {
  FColor = Value;
  if (IsGdiPlusEnabled() && FGdiPlusPen != nullptr) GdiPlus().GdipSetPenColor(FGdiPlusPen, GetARGB());
  FPen.SetColor(Value);
}

void TIEPen::SetStyle(TPenStyle Value) {
  FStyle = Value;
  if (IsGdiPlusEnabled() && FGdiPlusPen != nullptr) {
    if (Value == psClear) GdiPlus().GdipSetPenColor(FGdiPlusPen, GetARGB());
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
  // Solid and hatched brushes are different GDI+ objects, so a change of style needs a new brush.
  // A clear brush is a solid one with alpha 0.
  if (FStyle == bsSolid || FStyle == bsClear) {
    GdiPlus().GdipCreateSolidFill(GetARGB(), &FGdiPlusBrush);
  } else {
    // The hatches in GDI+'s order, on a transparent black background.
    GdiPlus().GdipCreateHatchBrush(FStyle - bsHorizontal, GetARGB(), TColorToARGB(clBlack, 0), &FGdiPlusBrush);
  }
  if (FGdiPlusBrush == nullptr) throw Exception("GDI+ could not make a brush");
}

void TIEBrush::SetColor(TColor Value) {
  FColor = Value;
  if (IsGdiPlusEnabled()) RecreateGdiPlusBrush();
  FBrush.SetColor(Value);
}

// Alpha reaches only the GDI+ brush; the framework brush is left as it is.
void TIEBrush::SetAlpha(std::uint8_t Value) {
  FAlpha = Value;
  if (IsGdiPlusEnabled()) RecreateGdiPlusBrush();
}

void TIEBrush::SetStyle(TBrushStyle Value) {
  FStyle = Value;
  if (IsGdiPlusEnabled()) RecreateGdiPlusBrush();
  FBrush.SetStyle(Value);
}

void TIECanvas::TGraphicsDeleter::operator()(GpGraphics* Graphics) const {
  // This asks for loaded rather than enabled, so a graphics object is still freed when GDI+ is no
  // longer allowed but its library is present.
  if (IsGdiPlusLoaded()) GdiPlus().GdipDeleteGraphics(Graphics);
}

TIECanvas::TIECanvas(TCanvas& Canvas, bool AntiAlias, bool UseGdiPlus)
    : FCanvas(Canvas),
      FPen(std::make_unique<TIEPen>(Canvas.Pen())),
      FBrush(std::make_unique<TIEBrush>(Canvas.Brush())),
      FUseGdiPlus(IsGdiPlusEnabled() && UseGdiPlus) {
  if (FUseGdiPlus) {
    GpGraphics* Graphics = nullptr;
    GdiPlus().GdipCreateFromHDC(Canvas.Handle(), &Graphics);
    if (Graphics == nullptr) throw Exception("GDI+ cannot draw on this canvas");
    FGraphics.reset(Graphics);
  }
  SetSmoothingMode(AntiAlias ? 5 : 2);
}

TIECanvas::~TIECanvas() = default;

void TIECanvas::SetSmoothingMode(std::uint8_t Mode) {
  // Mode is one above GDI+'s own number: 5 becomes 4, anti-aliasing, and 2 becomes 1, high speed.
  if (FUseGdiPlus) GdiPlus().GdipSetSmoothingMode(FGraphics.get(), Mode - 1);
}

void TIECanvas::MoveTo(std::int32_t X, std::int32_t Y) {
  // GDI+ has no current position, so it is kept here; LineTo starts from it and then moves it to
  // the line's end.
  FPenPos = TPoint{X, Y};
  if (!FUseGdiPlus) FCanvas.MoveTo(X, Y);
}

void TIECanvas::LineTo(std::int32_t X, std::int32_t Y) {
  if (FUseGdiPlus) {
    GdiPlus().GdipDrawLine(FGraphics.get(), FPen->GdiPlusPen(), static_cast<float>(FPenPos.X),
                           static_cast<float>(FPenPos.Y), static_cast<float>(X), static_cast<float>(Y));
  } else {
    FCanvas.LineTo(X, Y);
  }
  FPenPos = TPoint{X, Y};
}

void TIECanvas::FillRect(const TRect& Rect) {
  if (!FUseGdiPlus) {
    FCanvas.FillRect(Rect);
    return;
  }
  // GDI+ takes an origin with a width and a height, so corners given in reverse are put in order
  // in a copy first.
  TRect Ordered = Rect;
  OrderCorners(Ordered.Left, Ordered.Top, Ordered.Right, Ordered.Bottom);
  GdiPlus().GdipFillRectangle(FGraphics.get(), FBrush->GdiPlusBrush(), static_cast<float>(Ordered.Left),
                              static_cast<float>(Ordered.Top), static_cast<float>(Ordered.Right - Ordered.Left - 1),
                              static_cast<float>(Ordered.Bottom - Ordered.Top - 1));
}

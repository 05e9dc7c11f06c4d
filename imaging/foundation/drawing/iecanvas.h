// A drawing surface over a framework canvas that draws anti-aliased, and with
// translucent pens and brushes, through GDI+ while that library is enabled,
// and through the framework canvas otherwise. Text is always drawn by the
// framework canvas.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "graphics.h"
#include "iegdiplus.h"

// Keeps the framework canvas's pen and a GDI+ pen in step, and adds an alpha
// value, a fractional width and a line join to what the framework pen has.
class TIEPen : public TObject {
 public:
  // Takes colour, width and style from Pen, which stays the canvas's; with
  // GDI+ enabled a GDI+ pen is made (raises when none comes back).
  explicit TIEPen(TPen& Pen);
  ~TIEPen() override;

  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  std::uint8_t Alpha() const { return FAlpha; }
  // The framework pen has no alpha: only GDI+ drawing honours it.
  void SetAlpha(std::uint8_t Value);
  float Width() const { return FWidth; }
  // The framework pen takes the width cut to whole pixels.
  void SetWidth(float Value);
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle Value);
  // Only the framework pen has a mode: GDI+ has no raster operations.
  TPenMode Mode() const { return FPen.Mode(); }
  void SetMode(TPenMode Value) { FPen.SetMode(Value); }
  // A GDI+ line join: 0 mitre, 1 bevel, 2 round, 3 clipped mitre.
  std::uint8_t LineJoin() const { return FLineJoin; }
  void SetLineJoin(std::uint8_t Value);
  // Gives the framework pen a pen made elsewhere (a geometric one, say),
  // which it then owns; the GDI+ pen stays as it is.
  void SetHandle(HPEN Value) { FPen.SetHandle(Value); }

  GpPen* GdiPlusPen() const { return FGdiPlusPen; }

 private:
  // The colour with the alpha, or with alpha 0 for a clear pen.
  std::uint32_t GetARGB() const;
  void RecreateGdiPlusPen();

  GpPen* FGdiPlusPen = nullptr;
  TPen& FPen;
  TColor FColor;
  std::uint8_t FAlpha = 255;
  float FWidth;
  TPenStyle FStyle;
  std::uint8_t FLineJoin = 2;
};

// Keeps the framework canvas's brush and a GDI+ brush in step, and adds an
// alpha value; hatches have a transparent background.
class TIEBrush : public TObject {
 public:
  // Takes colour and style from Brush, which stays the canvas's; with GDI+
  // enabled a GDI+ brush is made (raises when none comes back).
  explicit TIEBrush(TBrush& Brush);
  ~TIEBrush() override;

  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  std::uint8_t Alpha() const { return FAlpha; }
  // The framework brush has no alpha: only GDI+ drawing honours it.
  void SetAlpha(std::uint8_t Value);
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle Value);

  GpBrush* GdiPlusBrush() const { return FGdiPlusBrush; }

 private:
  // The colour with the alpha, or with alpha 0 for a clear brush.
  std::uint32_t GetARGB() const;
  void RecreateGdiPlusBrush();

  GpBrush* FGdiPlusBrush = nullptr;
  TBrush& FBrush;
  TColor FColor;
  std::uint8_t FAlpha = 255;
  TBrushStyle FStyle;
};

class TIECanvas : public TObject {
 public:
  // Draws through GDI+ when UseGdiPlus is asked for and GDI+ is enabled; then
  // raises when GDI+ cannot draw on the canvas's device context. Canvas stays
  // the caller's and must outlive this one.
  explicit TIECanvas(TCanvas& Canvas, bool AntiAlias = true, bool UseGdiPlus = true);
  ~TIECanvas() override;

  bool UsesGdiPlus() const { return FUseGdiPlus; }
  HDC GetHandle() const { return FCanvas.Handle(); }
  // GDI+'s smoothing mode plus 1 (1 default, 2 high speed, 3 high quality,
  // 4 none, 5 anti-alias); ignored without GDI+.
  void SetSmoothingMode(std::uint8_t Mode);

  TIEPen& Pen() { return *FPen; }
  TIEBrush& Brush() { return *FBrush; }
  TFont& GetFont() { return FCanvas.Font(); }

  void SetPenPos(TPoint Value);
  void MoveTo(std::int32_t X, std::int32_t Y);
  // A line with the pen from the current point to X, Y, which becomes the
  // current point. GDI+ draws the end point too; the framework leaves it out.
  void LineTo(std::int32_t X, std::int32_t Y);
  // One segment with the pen, both ends drawn; the current point stays.
  void DrawLine(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2);
  // With the brush only, corners in any order; through GDI+ with its alpha.
  void FillRect(const TRect& Rect);
  // Filled with the brush, then outlined with the pen.
  void Rectangle(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
    RectangleRect(TRect{X1, Y1, X2, Y2});
  }
  void RectangleRect(const TRect& Rect);
  // Filled with the brush, then outlined with the pen; through GDI+ a box
  // too small for a wide pen is widened first (see EllipseBoxForPen).
  void Ellipse(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2) {
    EllipseRect(TRect{X1, Y1, X2, Y2});
  }
  void EllipseRect(const TRect& Rect);
  // Through GDI+ outlined first and filled after, so that the fill covers the
  // inner half of the outline.
  void Polygon(std::span<const TPoint> Points);
  void Polyline(std::span<const TPoint> Points);
  // As the framework's Arc: the ellipse in the box X1, Y1 - X2, Y2, counter-
  // clockwise from the direction of X3, Y3 to that of X4, Y4.
  void Arc(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t X3, std::int32_t Y3,
           std::int32_t X4, std::int32_t Y4);
  // Corners rounded by quarters of an ellipse X3 wide and Y3 high, which
  // through GDI+ is at most the rectangle's size; filled, then outlined.
  void RoundRect(std::int32_t X1, std::int32_t Y1, std::int32_t X2, std::int32_t Y2, std::int32_t X3, std::int32_t Y3);

  std::int32_t TextWidth(const std::wstring& Text) { return FCanvas.TextWidth(Text); }
  std::int32_t TextHeight(const std::wstring& Text) { return FCanvas.TextHeight(Text); }
  void TextOut(std::int32_t X, std::int32_t Y, const std::wstring& Text) { FCanvas.TextOut(X, Y, Text); }
  void TextRect(const TRect& Rect, std::int32_t X, std::int32_t Y, const std::wstring& Text) {
    FCanvas.TextRect(Rect, X, Y, Text);
  }

 private:
  struct TGraphicsDeleter {
    void operator()(GpGraphics* Graphics) const;
  };

  std::unique_ptr<GpGraphics, TGraphicsDeleter> FGraphics;
  TCanvas& FCanvas;
  std::unique_ptr<TIEPen> FPen;
  TPoint FPenPos{0, 0};
  std::unique_ptr<TIEBrush> FBrush;
  bool FUseGdiPlus;
};

// What the extra transitions draw one frame with: the frame's canvas, the
// end picture, the measures of the frame at the frame's percentage, and the
// three ways of painting: copying rectangles of the end picture, drawing it
// through a clipping region, and moving what the canvas holds.
#pragma once

#include <windows.h>

#include <cstdint>
#include <initializer_list>
#include <span>

#include "graphics.h"
#include "ietransitionregions.h"

// x div 2, toward zero.
constexpr std::int32_t Half(std::int32_t X) { return X / 2; }

enum TTransitionEdge : std::uint8_t { edLeft, edRight, edTop, edBottom };

struct TTriangle {
  TPoint A;
  TPoint B;
  TPoint C;
};

struct TPaint {
  TPaint(TCanvas& ACanvas, TBitmap& ATo, const TTransitionMeasures& M, std::int32_t Percent)
      : Canvas(ACanvas), To(ATo), U(M.U), Wp(M.Wp), Hp(M.Hp), W(M.W), H(M.H), P(Percent) {}

  TCanvas& Canvas;
  TBitmap& To;
  std::int32_t U;
  std::int32_t Wp;
  std::int32_t Hp;
  std::int32_t W;
  std::int32_t H;
  std::int32_t P;

  // The unit as a divisor: at least 1, so that the frames whose larger side
  // is below 45 pixels, whose unit is 0, are treated as those up to 134.
  std::int32_t Unit() const { return U > 0 ? U : 1; }

  // Stretches Source of the end picture (the whole of it when not given)
  // onto Dest of the frame.
  void Copy(const TRect& Dest) const { Copy(Dest, TRect{0, 0, W, H}); }
  void Copy(const TRect& Dest, const TRect& Source) const;
  // The end picture's Rect onto the same place of the frame.
  void Same(const TRect& Rect) const { Copy(Rect, Rect); }
  // Source of the end picture, kept inside it, stretched onto Dest mirrored
  // across (MirrorX) or up and down (MirrorY).
  void MirrorStretch(TRect Dest, TRect Source, bool MirrorX, bool MirrorY) const;
  // Stretches Source of the frame onto Dest of the frame.
  void Push(const TRect& Dest, const TRect& Source) const;
  // Draws the end picture through Region, which it frees; nil draws nothing.
  void Clip(HRGN Region) const;
  // Their union.
  void ClipTriangles(std::initializer_list<TTriangle> Triangles) const;
  // The polygon turned about the centre by a 50th of a half turn per percent.
  void ClipTurned(std::span<TPoint> Polygon) const;
  // The pie from the top, clockwise (Direction 1) or counter-clockwise (-1),
  // 3.6 degrees a percent.
  void Sweep(std::int32_t Direction) const;
};

// Region A combined with B by Mode (RGN_AND, RGN_XOR, ...); B is freed.
HRGN Combined(HRGN A, HRGN B, int Mode);

// Where an unroll's fold lies: beyond Part, by half the part while it is
// short, half the rest when little is left, a tenth of Side otherwise; from
// the front edge or, counting back, from the far edge.
std::int32_t UnrollFront(std::int32_t Part, std::int32_t Side);
std::int32_t UnrollBack(std::int32_t Part, std::int32_t Side);

// Blinds: strips opening from the top of bands of the unit's size (rows),
// or from the left (Columns).
void AddBlinds(TRegionRects& Rects, const TPaint& T, bool Columns);
// Strips opening at the named edge, repeated inward every Wp (or Hp) pixels.
void AddUnevenBlinds(TRegionRects& Rects, const TPaint& T, TTransitionEdge Edge);
// Bands opening out from the middle of bands of the unit's size.
void AddBands(TRegionRects& Rects, const TPaint& T, bool Columns);

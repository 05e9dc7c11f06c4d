/*
 * Carries out the drawing that the transition rows ask of TPaint: stretching the end picture onto
 * the canvas, moving what the canvas already holds, or painting the end picture through a clipping
 * region. The region methods end in Clip, which takes the region over and frees it. The free
 * functions find where an unrolling picture folds and add blinds and bands to a list of rectangles
 * that the caller turns into a region.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "iehalftonebands.h"
#include "iepi.h"
#include "ietransitionpaint.h"

void TPaint::Copy(const TRect& Dest, const TRect& Source) const { HalftoneStretch(Canvas, Dest, To, Source); }

void TPaint::MirrorStretch(TRect Dest, TRect Source, bool MirrorX, bool MirrorY) const {
  Source.Left = std::max(Source.Left, 0);
  Source.Top = std::max(Source.Top, 0);
  Source.Right = std::min(Source.Right, To.Width());
  Source.Bottom = std::min(Source.Bottom, To.Height());
  // Swapped edges give a negative extent, which a GDI stretch draws mirrored. Each edge also moves
  // out by a pixel: 10 to 20 becomes 21 to 9.
  if (MirrorX) Dest = TRect{Dest.Right + 1, Dest.Top, Dest.Left - 1, Dest.Bottom};
  if (MirrorY) Dest = TRect{Dest.Left, Dest.Bottom + 1, Dest.Right, Dest.Top - 1};
  SetStretchBltMode(Canvas.Handle(), HALFTONE);
  Canvas.CopyRect(Dest, To.Canvas(), Source);
}

void TPaint::Push(const TRect& Dest, const TRect& Source) const { Canvas.CopyRect(Dest, Canvas, Source); }

void TPaint::Clip(HRGN Region) const {
  if (Region == nullptr) return;
  const HDC DC = Canvas.Handle();
  SelectClipRgn(DC, Region);
  // SelectClipRgn works on a copy, so the region can be freed before the drawing.
  DeleteObject(Region);
  Canvas.Draw(0, 0, To);
  SelectClipRgn(DC, nullptr);
}

void TPaint::ClipTriangles(std::initializer_list<TTriangle> Triangles) const {
  TRegionPolygons Polygons;
  for (const TTriangle& Triangle : Triangles) {
    const TPoint Points[3] = {Triangle.A, Triangle.B, Triangle.C};
    Polygons.Add(Points);
  }
  Clip(Polygons.CreateRegion());
}

void TPaint::ClipTurned(std::span<TPoint> Polygon) const {
  // Turns the caller's own points, by a full turn at 100 percent.
  RotateRegionPoints(Polygon, Half(W), P * Pi / 50, Half(H));
  TRegionPolygons Polygons;
  Polygons.Add(Polygon);
  Clip(Polygons.CreateRegion());
}

void TPaint::Sweep(std::int32_t Direction) const {
  if (P == 0) return;
  const long double X = Half(W);
  const long double Y = Half(H);
  const auto Radius = static_cast<std::int32_t>(std::ceil(std::sqrt(X * X + Y * Y)));
  // With Direction 1, percent 25 ends at 25 * Pi / 50 - Pi / 2 = 0, three o'clock, having started
  // at twelve.
  Clip(PieRegion(Half(W), Half(H), Radius, P, Direction * P * Pi / 50 - Pi / 2, -Pi / 2));
}

// Takes over both handles: A receives the result and B is freed.
HRGN Combined(HRGN A, HRGN B, int Mode) {
  CombineRgn(A, A, B, Mode);
  DeleteObject(B);
  return A;
}

// With a side of 100, the parts 10, 50 and 90 fold at 15, 60 and 95, so the curl is widest in the
// middle of the run.
std::int32_t UnrollFront(std::int32_t Part, std::int32_t Side) {
  if (Part < Side / 5) return Part + Half(Part);
  if (Side < Part + Side / 5) return Part + Half(Side - Part);
  return Part + Side / 10;
}

std::int32_t UnrollBack(std::int32_t Part, std::int32_t Side) {
  const std::int32_t Rest = Side - Part;
  if (Part < Side / 5) return Rest - Half(Part);
  if (Rest < Side / 5) return Rest - Half(Rest);
  return Rest - Side / 10;
}

namespace {

// The period of the blinds and bands: the side over the unit, at least one
// pixel, so that a frame much wider than high still advances.
std::int32_t BlindPeriod(const TPaint& T, bool Columns) { return std::max((Columns ? T.W : T.H) / T.Unit(), 1); }

void AddStrip(TRegionRects& Rects, const TPaint& T, bool Columns, std::int32_t From, std::int32_t To) {
  if (Columns) {
    Rects.Add(From, 0, To, T.H);
  } else {
    Rects.Add(0, From, T.W, To);
  }
}

}  // namespace

void AddBlinds(TRegionRects& Rects, const TPaint& T, bool Columns) {
  const std::int32_t Side = Columns ? T.W : T.H;
  const std::int32_t Period = BlindPeriod(T, Columns);
  for (std::int32_t At = 0; At < Side; At += Period) AddStrip(Rects, T, Columns, At, At + T.P * Period / 100);
}

void AddUnevenBlinds(TRegionRects& Rects, const TPaint& T, TTransitionEdge Edge) {
  const bool Columns = Edge == edLeft || Edge == edRight;
  const bool FromFarEdge = Edge == edRight || Edge == edBottom;
  const std::int32_t Side = Columns ? T.W : T.H;
  // The period grows with the percentage: on a side of 200, 10 percent gives ten strips of 2 and
  // 50 percent two strips of 50.
  const std::int32_t Period = std::max(Columns ? T.Wp : T.Hp, 1);
  const std::int32_t Strip = T.P * Period / 100;
  for (std::int32_t At = 0; At < Side; At += Period) {
    if (FromFarEdge) {
      AddStrip(Rects, T, Columns, Side - At - Strip, Side - At);
    } else {
      AddStrip(Rects, T, Columns, At, At + Strip);
    }
  }
}

void AddBands(TRegionRects& Rects, const TPaint& T, bool Columns) {
  const std::int32_t Side = Columns ? T.W : T.H;
  const std::int32_t Period = BlindPeriod(T, Columns);
  // A period of 90 at 50 percent gives 22, a band from 23 to 67 about the middle at 45.
  const std::int32_t HalfBand = T.P * Period / 200;
  for (std::int32_t At = 0; At + Half(Period) - HalfBand < Side; At += Period) {
    AddStrip(Rects, T, Columns, At + Half(Period) - HalfBand, At + Half(Period) + HalfBand);
  }
}

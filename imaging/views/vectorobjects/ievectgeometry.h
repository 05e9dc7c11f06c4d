// The geometry of one vector object: how far a point lies from it, and the
// edits that the mouse makes to its corners, its polyline points and its
// angle points. Everything is in bitmap pixels and touches only the record,
// so it is tested without a window.
#pragma once

#include <array>
#include <cstdint>

#include "ievectshape.h"
#include "types.h"

// The grips of an object: its corners, the move grip, the middles of its
// sides and the three points of an angle.
enum TVectGrip : std::uint8_t {
  vgNone,
  vgCorner1,  // (X1, Y1)
  vgCorner2,  // (X2, Y2); also the label box of a label line
  vgMove,
  vgTopRight,     // (X2, Y1)
  vgBottomLeft,   // (X1, Y2)
  vgLeftSide,     // X1
  vgRightSide,    // X2
  vgTopSide,      // Y1
  vgBottomSide,   // Y2
  vgAnglePoint1,  // first arm end
  vgAnglePoint2,  // vertex
  vgAnglePoint3   // second arm end
};

// Lines, rulers and label lines: held by their two ends only.
bool IsLineLikeKind(TVectShapeKind Kind);

// Distance of the bitmap point from the object's drawn shape: 0 inside a
// filled one, -1 for an object of no kind. A box with a clear brush is hit
// inside too when ClearBoxInside is set.
double VectShapeDistance(const TVectShapeRec& Record, std::int32_t X, std::int32_t Y, bool ClearBoxInside);

// Moves the corners, and every placed point of an angle.
void OffsetVectShape(TVectShapeRec& Record, std::int32_t DX, std::int32_t DY);
// Moves what the grip holds by DX, DY. With KeepAspect a corner grip keeps
// the width:height ratio that the object had when the drag began
// (DragStartBounds).
void ResizeVectShapeByGrip(TVectShapeRec& Record, TVectGrip Grip, bool KeepAspect, std::int32_t DX, std::int32_t DY);

// A polyline's points are drawn mapped from PolyBounds onto the box: these
// are the factors (1 on an axis where the points have no extent).
void VectPolylineScale(const TVectShapeRec& Record, double& SX, double& SY);
// After a point moved: the box becomes the mapped points' bounds and
// PolyBounds the raw points' bounds.
void UpdateVectPolylineBounds(TVectShapeRec& Record);
// Appends a point (bitmap pixels) to a polyline being built, growing its box
// and PolyBounds to hold it; a point equal to the last one is ignored.
void AddVectPolylinePoint(TVectShapeRec& Record, std::int32_t X, std::int32_t Y);
// A point of a polyline (in PolyBounds space) mapped onto its box, in bitmap
// pixels; beyond the 32-bit range it saturates.
TPoint VectPolylinePointInBox(const TVectShapeRec& Record, const TPoint& Point);
// A bitmap point given in the box's space taken into PolyBounds space.
TPoint VectPolylinePointFromBitmap(const TVectShapeRec& Record, std::int32_t X, std::int32_t Y);

// The leading placed points of an angle (0 .. 3).
std::int32_t CountSetAnglePoints(const std::array<TPoint, 3>& Points);
// A box centred on the vertex, reaching as far as the farther arm end
// reaches on each axis.
TRect AngleBounds(const std::array<TPoint, 3>& Points);

// Drawn coordinates and the pen widths added to them stay within
// -VectDrawnLimit .. VectDrawnLimit, however far a file places an object:
// four times the widest bitmap, so that a supersampled flattening keeps
// every shape that touches the bitmap, and near enough for the platform to
// draw a shape that spans it (larger ellipses crash Wine's GDI); the sum or
// difference of two such values, or of one and a text's extent, stays within
// 32 bits.
inline constexpr std::int32_t VectDrawnLimit = (1 << 19) - 1;
// Value rounded (halves to even) into that range.
std::int32_t LimitVectDrawn(long double Value);
// The pixels from A to B, both included; beyond the 32-bit range it
// saturates.
std::int32_t VectSpanPixels(std::int32_t A, std::int32_t B);

// Distances along a line, from its start.
struct TVectLineSpan {
  long double First;
  long double Last;  // below First when the span is empty
};
// Where a line from (StartX, StartY), Length long in the unit direction
// (DirX, DirY), lies within Area (inclusive) grown by Margin on every side:
// a ruler draws its ticks only there, however far beyond the image it runs.
TVectLineSpan VectLinePartWithin(long double StartX, long double StartY, long double DirX, long double DirY,
                                 long double Length, const TRect& Area, long double Margin);

// What the vector view keeps between mouse messages: the object being
// created, the grip or polyline vertex being dragged, the press and current
// points, and the floating hint of a measurement.
#pragma once

#include <cstdint>

#include "graphics.h"
#include "ievectgeometry.h"
#include "types.h"

struct TVectMouseState {
  // The kind being created by a drag or by clicks (vskNone: none); a length
  // being measured creates a line that is never added.
  TVectShapeKind Creating = vskNone;
  bool MeasuringLength = false;
  // The polyline or angle being built by clicks, -1 none.
  std::int32_t Building = -1;
  // The last point placed of that polyline or angle, in window pixels, where
  // the rubber line to the mouse starts, and whether that line is shown.
  TPoint RubberStart{};
  bool RubberShown = false;
  TVectGrip Grip = vgNone;
  // Polyline editing: the vertex held and the segment pressed on, -1 none.
  std::int32_t HeldVertex = -1;
  std::int32_t FoundSegment = -1;
  bool LeftDown = false;
  // Window pixels, clamped to the image where the press clamped them.
  TPoint Press{};
  TPoint Current{};
  // The movement this drag has already applied, bitmap pixels.
  TPoint Applied{};
  // The last mouse position seen, to skip moves that go nowhere.
  TPoint LastMouse{-1, -1};
  // A drag changed objects (they are painted again at the release).
  bool DragChanged = false;
  // The press or release carried the double-click bit; the move that
  // follows a double-click is ignored once.
  bool DoubleClick = false;
  // A press on a selected object leaves the click's effect to the release,
  // so that the whole selection can be dragged.
  bool SelectionDeferred = false;
  // This press changed objects, and took an undo snapshot before it did.
  bool Changed = false;
  bool UndoTaken = false;
  // The object right under the mouse (distance 0), whose custom part hears
  // of the moves; -1 none.
  std::int32_t Hovered = -1;
};

// The floating box that shows a measured value next to the mouse.
struct TVectMeasureHint {
  bool On = false;
  // The pixels under the box, to put back when it goes (none: width below 2).
  TBitmap Saved;
  TPoint Position{};
  // A measured 0 shows this instead.
  double LastValue = 0;
};

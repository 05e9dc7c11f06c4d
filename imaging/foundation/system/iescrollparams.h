// Settings that an image view reads when it scrolls or zooms; the view does the work.
#pragma once

#include <cstdint>

#include "object.h"

class TIEScrollBarParams : public TObject {
 public:
  // Line units per arrow click; -1 for one line unit of the view.
  std::int32_t LineStep = -1;
  // Line units per page click; -1 for one client page.
  std::int32_t PageStep = -1;
  // Scroll while the thumb is dragged.
  bool Tracking = true;
};

class TIEMouseWheelParams : public TObject {
 public:
  bool InvertWheel = false;
  // 0 nothing, 1 scroll, 2 zoom.
  std::uint8_t WheelAction = 2;
  // 0 the step is an absolute amount, 1 a percentage.
  std::uint8_t StepKind = 1;
  std::int32_t StepValue = 8;
  // Zoom keeps the point under the mouse in place.
  bool ZoomAtCursor = false;
};

// The kinds of transition between two pictures and the timing curves that
// turn elapsed time into progress.
#pragma once

#include <cstdint>

// Values 1 to 30 are drawn by the transition frame itself, 31 to 163 by the
// extra transition table (whose rows name every value from 1 to 163), and
// iettPanZoom pans and zooms over one picture.
enum TIETransitionType : std::uint8_t {
  iettNone,
  iettCrossDissolve,
  iettFadeOut,
  iettFadeIn,
  iettFadeOutIn,
  iettLeftRight1,
  iettLeftRight2,
  iettRightLeft1,
  iettRightLeft2,
  iettUpDown1,
  iettUpDown2,
  iettDownUp1,
  iettDownUp2,
  iettFromUpLeft,
  iettFromUpRight,
  iettFromBottomLeft,
  iettFromBottomRight,
  iettMoveLeftRight1,
  iettMoveLeftRight2,
  iettMoveRightLeft1,
  iettMoveRightLeft2,
  iettMoveUpDown1,
  iettMoveUpDown2,
  iettMoveDownUp1,
  iettMoveDownUp2,
  iettRandomPoints,
  iettRandomBoxes,
  iettCenter1,
  iettCenter2,
  iettCenterZoom1,
  iettCenterZoom2,
  iettPanZoom = 164
};

// The first value that the extra transition table draws.
constexpr std::uint8_t IEFirstExtraTransition = 31;

enum TIETransitionCurve : std::uint8_t { ietcLinear, ietcExponential, ietcLogarithmic };

// Progress runs from 0 (the start picture) to this (the end picture).
constexpr std::int32_t IETransitionFullProgress = 1024;

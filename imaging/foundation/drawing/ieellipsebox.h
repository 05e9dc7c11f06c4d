// The box an anti-aliased ellipse is drawn in for a pen of a given width: a
// box too narrow or too low for half the pen is widened around its first
// edge, so that thin ellipses with wide pens keep their place.
#pragma once

#include "types.h"

// Box as given (its corners need not be ordered); a pen exactly 1 pixel wide
// leaves every box as it is, and so does any pen for an ordered box whose
// width and height both exceed half the pen's width (rounded, halves to
// even) plus 1.
TRect EllipseBoxForPen(const TRect& Box, float PenWidth);

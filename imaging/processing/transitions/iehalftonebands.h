// The platform's halftone stretch of a picture into a frame, drawn on several
// threads where that gives the same pixels as one call: one call costs a
// good part of a frame's time at a transition's sizes.
#pragma once

#include "graphics.h"

// Stretches SourceRect of Source onto DestRect of Canvas with the platform's
// halftone mode.
void HalftoneStretch(TCanvas& Canvas, const TRect& DestRect, TBitmap& Source, const TRect& SourceRect);

// The same stretch drawn in bands on several threads, where that gives the
// pixels of one call: when only one axis is stretched, each band across the
// other axis comes from the same band of the source, and each is drawn into
// a picture of its own that is then copied into place. The pictures are
// kept for the next stretch until ReleaseHalftoneBandPictures. Answers false, having
// drawn nothing or only part, for a stretch of both axes or of a small area,
// a canvas that maps its coordinates, a picture that is not a 24-bit
// bottom-up DIB section or a canvas that draws on none, rectangles reaching
// outside them or outside the canvas's clip rectangle, or a band the platform
// could not draw or memory ran out for.
bool HalftoneStretchInBands(TCanvas& Canvas, const TRect& DestRect, TBitmap& Source, const TRect& SourceRect);

// Frees the pictures that the bands keep between stretches (when a
// transition ends); the next banded stretch makes them again.
void ReleaseHalftoneBandPictures();

// The skin's own arrangements of an MDI frame's children, in place of the
// platform's cascade and tile, which place children by the platform's frame
// metrics rather than the skin's. Minimized children keep their places.
#pragma once

class TCustomForm;

// Each child 0.8 of the frame's client width by 0.6 of its height, the
// bottom child at (0, 0) and each one above it 22 pixels further down and
// right.
void CascadeChildren(TCustomForm& Frame);
// The children one above the other (Horizontal) or side by side over the
// frame's client area less its visible top- and bottom-aligned controls and,
// when a child is minimized, a 25-pixel row for the minimized ones; the
// bottom child first.
void TileChildren(TCustomForm& Frame, bool Horizontal);

/*
 * Resolves a negative colour, whose low byte is a system colour's index, to its RGB value; others
 * pass unchanged.
 */
#include "color.h"

#include "platform.h"

TColor ColorToRGB(TColor Color) {
  if (Color >= 0) return Color;
  return static_cast<TColor>(platform::SystemColorRGB(Color & 0xFF));
}

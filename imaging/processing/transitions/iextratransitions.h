// The display names of all transitions between pictures, and the drawing of
// the transitions from value 31 on. Each procedure paints one frame onto
// the frame's canvas, which holds the frame before it (the start picture at
// first): the part of the end picture that the effect shows at Percent, or
// what the canvas holds moved along.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "graphics.h"

// Rect is the frame (0, 0, width, height); Step scales the unit of the
// effects drawn in steps (1 for a frame); Percent runs from 0 to 100. No
// procedure reads FromBitmap.
using TIEExtraTransitionProc = void (*)(TCanvas& Canvas, TBitmap& FromBitmap, TBitmap& ToBitmap, const TRect& Rect,
                                        std::int32_t Step, std::int32_t Percent);

struct TEffect {
  const wchar_t* Name;
  // Nil for the transitions that the transition frame draws itself.
  TIEExtraTransitionProc Proc;
};

// Row r serves transition value r + 1.
constexpr std::size_t IEExtraTransitionCount = 163;
extern const std::array<TEffect, IEExtraTransitionCount> ExtraTransitions;

// The view's 37 mouse pointers, loaded by name from the program's resources
// into the screen's table at their fixed numbers.
#pragma once

#include <span>

#include "controls.h"

struct TViewCursor {
  TCursor Number;  // in the screen's cursor table
  const wchar_t* Name;
};

// Every cursor of the views with its resource name; two resources serve two
// numbers each.
std::span<const TViewCursor> ViewCursorTable();

void LoadViewCursors();

// The pointer over what a drag would move.
constexpr TCursor ViewMoveCursor = 1790;
// The pointers over the grips that resize: a corner of the main diagonal, the
// top or bottom side, a corner of the other diagonal, the left or right side.
constexpr TCursor ViewCornerCursor = 1786;
constexpr TCursor ViewVerticalSideCursor = 1787;
constexpr TCursor ViewOtherCornerCursor = 1788;
constexpr TCursor ViewHorizontalSideCursor = 1789;
// The cross that adds: to the selection, or a vertex to a polyline.
constexpr TCursor ViewCrossPlusCursor = 1791;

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

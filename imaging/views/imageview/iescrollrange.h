// The scroll bars of the image and thumbnail views: which bars a style shows,
// and the fixed range that both bars run over.
#pragma once

#include "stdctrls.h"

constexpr bool ShowsHorizontal(TScrollStyle Style) { return Style == ssHorizontal || Style == ssBoth; }
constexpr bool ShowsVertical(TScrollStyle Style) { return Style == ssVertical || Style == ssBoth; }

// Both bars run over 0 .. 65535 thumb units, whatever the content's size.
constexpr int ScrollThumbRange = 65535;
constexpr long double ScrollThumbUnits = 65536;

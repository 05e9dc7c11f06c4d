// The names written after values measured in each unit.
#pragma once

#include "ievectshape.h"

// Only the low 7 bits of a unit name it; a value of no unit counts pixels.
const wchar_t* IEUnitName(TIEUnits Unit);

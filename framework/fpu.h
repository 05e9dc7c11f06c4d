// The x87 unit computes the library's long double intermediates. Threads start
// with 53-bit precision on Windows; every thread the library creates sets 64-bit
// precision first, so that results are the same on every thread.
#pragma once

#include <cstdint>

void SetX87ExtendedPrecision();
// The precision-control field of the x87 control word: 0 single, 2 double,
// 3 extended; -1 where there is no x87 unit.
int X87PrecisionControl();

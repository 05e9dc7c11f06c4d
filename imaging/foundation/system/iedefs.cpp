/*
 * Gives the library-wide default and screen resolutions their starting values.
 */
#include "iedefs.h"

std::int32_t IEDefaultDpiX = 300;
std::int32_t IEDefaultDpiY = 300;
std::int32_t IEScreenDpiX = 96;
std::int32_t IEScreenDpiY = 96;

// The exceptions of the framework's graphics.
#pragma once

#include "exceptions.h"

// The system could not make a drawing object (a bitmap too large, no handles left).
FRAMEWORK_EXCEPTION(EOutOfResources, Exception);
// A wrong request to a graphic: an unknown pixel format, a row outside the bitmap.
FRAMEWORK_EXCEPTION(EInvalidGraphic, Exception);

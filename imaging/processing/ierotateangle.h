// Tests on rotation angles (degrees) that the rotation engines share.
#pragma once

// True when Angle is a whole number that is a multiple of 90 (negative
// multiples included): a turn that moves whole pixels exactly.
bool IsRightAngleMultiple(double Angle);

// Raises Exception for an angle that is not a finite number: no rotation has
// a size or a direction for it.
void RequireFiniteAngle(double Angle);

// π as the angle and curve formulas need it: the x87 extended value, which
// every intermediate of theirs is computed in.
#pragma once

inline constexpr long double Pi = 3.14159265358979323851L;

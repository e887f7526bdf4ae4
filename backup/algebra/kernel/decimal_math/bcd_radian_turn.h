#pragma once
// Reduction of an angle in radians to one turn in a single step. Taking off
// a 13-digit 2 pi turn by turn lets the rounding of every step add up (a
// thousand radians drifted in the ninth digit); here the turn count comes
// from the exact decimal value and a 2 pi of 34 digits, and only the result
// is rounded. No engine state.

#include "backup/algebra/kernel/decimal/bcd_real.h"

// The limit in magnitude of the reduction: beyond it the turn count would
// need more digits of pi than the reduction carries.
inline constexpr double kBcdRadianTurnLimit = 1e20;

// Replaces a finite x of magnitude below the limit by x modulo 2 pi, in
// [0, 2 pi] after rounding to 13 digits, and returns true. Anything else is
// left as it is and false returned.
bool BcdRadiansWithinTurn(BcdReal& x);

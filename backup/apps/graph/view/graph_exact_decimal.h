#pragma once
// Exact decimal arithmetic on the 15 stored digits of decimal reals. The
// engine's arithmetic works on binary doubles rounded to 13 digits: a table
// row's x moves in its 13th digit, a count of steps snaps to the next whole
// number, and t + h and t - h round to points that are not symmetric about
// t. These work on the values' own digits instead. No I/O, no state.

#include "backup/algebra/kernel/decimal/bcd_real.h"

// start + k * step, exact, rounded to 15 significant digits (a half away
// from zero). A value past the exponent range, or an operand that is not
// finite, gives the error value 3.
BcdReal GraphExactAffine(const BcdReal& start, const BcdReal& step, int k);

// floor((end - start) / step), exact; false when the quotient is negative
// or above limit (at most 32766), or an operand is not finite or the step
// is zero.
bool GraphExactStepCount(const BcdReal& start, const BcdReal& end, const BcdReal& step, int limit, int* count);

// v rounded to a whole multiple of 10^unitExponent (a half away from zero);
// v itself when it has no digit below that unit or is not finite.
BcdReal GraphExactRoundToUnit(const BcdReal& v, int unitExponent);

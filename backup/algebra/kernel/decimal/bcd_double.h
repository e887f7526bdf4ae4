#pragma once
// The bridge between decimal reals and doubles on which every computation
// runs: a value is read as the double nearest its text, and a double result
// comes back rounded to 13 significant digits, half up.

#include "backup/algebra/kernel/decimal/bcd_real.h"

// The double nearest the value's text: +-infinity beyond the double range,
// 0 below it. Only the digits and the exponent word are read.
double BcdWideToDouble(const BcdWideReal& w);
double BcdToDouble(const BcdReal& x);

// Infinite d: +infinity or -infinity; NaN: undefined; else d rounded half up
// to 13 significant digits.
void BcdWideFromDouble(double d, BcdWideReal& w);
void BcdFromDouble(double d, BcdReal& x);

// True for a finite value the double arithmetic can carry: zero, or a
// magnitude from the smallest normal double to the largest. A finite
// decimal real may hold exponents up to 999, far beyond that range; such a
// value typed as a literal is outside the calculator's real range.
bool BcdInRealRange(const BcdReal& x);

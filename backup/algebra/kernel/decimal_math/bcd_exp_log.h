#pragma once
// Square root, exponentials and logarithms of decimal reals, in place.

#include "backup/algebra/kernel/decimal/bcd_real.h"

BcdStatus BcdSqrt(BcdReal& x);   // x < 0: error 17
BcdStatus BcdExp(BcdReal& x);
BcdStatus BcdPow10(BcdReal& x);
BcdStatus BcdLn(BcdReal& x);     // x < 0: error 17; 0: -inf
BcdStatus BcdLog10(BcdReal& x);  // x < 0: error 17; 0: -inf
BcdStatus BcdLn1p(BcdReal& x);   // ln(1 + x); x < -1: error 17

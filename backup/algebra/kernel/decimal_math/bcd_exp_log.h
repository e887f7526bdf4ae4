#pragma once
// Square root, exponentials and logarithms of decimal reals, in place.

#include "backup/algebra/kernel/decimal/bcd_real.h"

BcdStatus BcdSqrt(BcdReal& x);   // x < 0: error 17
BcdStatus BcdExp(BcdReal& x);
BcdStatus BcdPow10(BcdReal& x);
BcdStatus BcdLn(BcdReal& x);     // x < 0: error 17; 0: -inf
BcdStatus BcdLog10(BcdReal& x);  // x < 0: error 17; 0: -inf
BcdStatus BcdLn1p(BcdReal& x);   // ln(1 + x); x < -1: error 17
// ln(1 + t), or log10(1 + t) when common, of a t given apart from the
// decimal (a fraction's distance from 1), rounded once into x; t <= -1:
// error 17.
BcdStatus BcdLogOfOnePlus(long double t, bool common, BcdReal& x);

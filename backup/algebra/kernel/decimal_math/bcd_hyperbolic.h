#pragma once
// Hyperbolic functions and their inverses on decimal reals, in place.

#include "backup/algebra/kernel/decimal/bcd_real.h"

BcdStatus BcdSinh(BcdReal& x);
BcdStatus BcdCosh(BcdReal& x);
BcdStatus BcdTanh(BcdReal& x);
BcdStatus BcdAsinh(BcdReal& x);
BcdStatus BcdAcosh(BcdReal& x);
BcdStatus BcdAtanh(BcdReal& x);
// The real part of arctanh x for |x| > 1 (arctanh of 1/x, taken as
// sgn(x) log1p(2 / (|x| - 1)) / 2 with |x| - 1 exact); error 16 for
// |x| <= 1.
BcdStatus BcdAtanhRealPartBeyondOne(BcdReal& x);

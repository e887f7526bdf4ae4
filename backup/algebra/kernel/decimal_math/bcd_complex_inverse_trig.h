#pragma once
// Arcsine and arccosine of decimal complex numbers off the real axis, in
// place (principal values, in radians).
//
// The logarithm formula -i ln(iz + sqrt(1 - z^2)), worked in 13-digit
// steps, cancels where iz nearly cancels the root: arcsin(0.1 + 100i) kept
// three digits of its real part, and pi/2 - arcsin z keeps as few of a small
// arccosine. Here the two parts come from the moduli |z + 1| and |z - 1|
// separately, each formula free of cancellation in its region, with z - 1
// taken on the exact digits; the work is in long double, so squares of
// parts anywhere in the double range neither overflow nor underflow.
//
// The arguments are those of BcdComplexInverseHyperbolicFits (a non-zero
// imaginary part, both parts inside the double range); status as the shared
// conventions.

#include "backup/algebra/kernel/decimal_math/bcd_complex.h"

BcdStatus BcdComplexAsin(BcdComplex& z);
BcdStatus BcdComplexAcos(BcdComplex& z);
// arctanh z = (log1p(4x / ((1 - x)^2 + y^2)) + 2i atan2(2y, (1 - x)(1 + x) -
// y^2)) / 4 for x >= 0 (odd in z), 1 - |x| exact: near +-1 the double
// reading of x kept a few digits of it.
BcdStatus BcdComplexAtanhExact(BcdComplex& z);

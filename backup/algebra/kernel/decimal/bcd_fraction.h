#pragma once
// The simple fraction behind an approximate number.

#include "backup/algebra/kernel/decimal/bcd_real.h"

// x becomes its integer part (toward zero); num/den approximate the
// fractional part to about 14 significant digits of the whole value, num
// with the sign of x, den >= 1. Returns 0 or an error code (x then holds the
// error value; 18 when no denominator below 10^15 is close enough).
BcdStatus BcdToFraction(BcdReal& x, BcdReal& num, BcdReal& den);

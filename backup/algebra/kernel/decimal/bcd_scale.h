#pragma once
// Scaling of decimal reals by a power of ten.

#include "backup/algebra/kernel/decimal/bcd_real.h"

#include <cstdint>

// x * 10^n. Infinite x: error 8. n >= 1999: an infinity; n <= -1999: 0.
// A factor or product that leaves the double range: error 28.
BcdStatus BcdScalePow10(BcdReal& x, std::int16_t n);
// x * 10^n exactly: only the exponent changes, every digit is kept. Zero
// stays zero. Not finite x: error 8; a result outside the double range
// (BcdInRealRange): error 28. x is unchanged on an error.
BcdStatus BcdShiftPow10(BcdReal& x, int n);

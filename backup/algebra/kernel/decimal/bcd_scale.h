#pragma once
// Scaling of decimal reals by a power of ten.

#include "backup/algebra/kernel/decimal/bcd_real.h"

#include <cstdint>

// x * 10^n. Infinite x: error 8. n >= 1999: an infinity; n <= -1999: 0.
// A factor or product that leaves the double range: error 28.
BcdStatus BcdScalePow10(BcdReal& x, std::int16_t n);

#pragma once
// Integer parts and rounding of decimal reals, in place. A value that is not
// finite gives undefined unless an operation says otherwise.

#include "backup/algebra/kernel/decimal/bcd_real.h"

#include <cstdint>

BcdStatus BcdIntPart(BcdReal& x);        // toward zero
BcdStatus BcdFracPart(BcdReal& x);       // with the sign of x
BcdStatus BcdFloor(BcdReal& x);
BcdStatus BcdRoundToInteger(BcdReal& x); // trunc(x + 0.5): -2.5 gives -2
// n - 1 significant digits, half away from zero (callers pass the wanted
// count plus one). n 0 or above 15: error 16; infinite x: error 8.
BcdStatus BcdRoundSignificant(BcdReal& x, std::uint16_t n);
// n significant digits, the last one raised unless the excess is below a
// tenth of a step. Negative x: undefined.
BcdStatus BcdRoundUpSignificant(BcdReal& x, std::uint16_t n);

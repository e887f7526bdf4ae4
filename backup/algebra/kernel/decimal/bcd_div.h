#pragma once
// Division of decimal reals, in place on the first operand. x / 0 is
// undefined (status 0), never an error.

#include "backup/algebra/kernel/decimal/bcd_real.h"

BcdStatus BcdDiv(BcdReal& a, const BcdReal& b);
BcdStatus BcdReciprocal(BcdReal& x);
// a - trunc(a / b) * b for integers a and b below 10^23 in magnitude; the
// remainder has the sign of a.
BcdStatus BcdIntRemainder(BcdReal& a, const BcdReal& b);

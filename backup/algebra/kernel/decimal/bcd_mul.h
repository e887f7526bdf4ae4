#pragma once
// Multiplication of decimal reals, in place on the first operand.

#include "backup/algebra/kernel/decimal/bcd_real.h"

BcdStatus BcdMul(BcdReal& a, const BcdReal& b);
BcdStatus BcdSquare(BcdReal& x);

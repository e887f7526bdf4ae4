#pragma once
// Addition and subtraction of decimal reals, in place on the first operand.

#include "backup/algebra/kernel/decimal/bcd_real.h"

BcdStatus BcdAdd(BcdReal& a, const BcdReal& b);
BcdStatus BcdSub(BcdReal& a, const BcdReal& b);

#pragma once
// a^b for decimal reals, in place on a.

#include "backup/algebra/kernel/decimal/bcd_real.h"

BcdStatus BcdPow(BcdReal& a, const BcdReal& b);

#pragma once
// a^b for decimal reals, in place on a.

#include "backup/algebra/kernel/bcd_real.h"

BcdStatus BcdPow(BcdReal& a, const BcdReal& b);

#pragma once
// a^b for decimal reals, in place on a.

#include "backup/algebra/kernel/decimal/bcd_real.h"

BcdStatus BcdPow(BcdReal& a, const BcdReal& b);

// pi^b from the double pi: the 15-digit decimal pi raised to b would carry
// its error times b.
BcdStatus BcdPiPow(BcdReal& b);

#pragma once
// Sign operations on decimal reals; they edit the exponent word and never
// compute.

#include "backup/algebra/kernel/decimal/bcd_real.h"

BcdStatus BcdNegate(BcdReal& x);
BcdStatus BcdAbs(BcdReal& x);
// x becomes -1, 0 or 1 by its exponent word (+inf 1, -inf -1).
BcdStatus BcdSignum(BcdReal& x);

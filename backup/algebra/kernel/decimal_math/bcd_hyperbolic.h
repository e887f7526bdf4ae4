#pragma once
// Hyperbolic functions and their inverses on decimal reals, in place.

#include "backup/algebra/kernel/decimal/bcd_real.h"

BcdStatus BcdSinh(BcdReal& x);
BcdStatus BcdCosh(BcdReal& x);
BcdStatus BcdTanh(BcdReal& x);
BcdStatus BcdAsinh(BcdReal& x);
BcdStatus BcdAcosh(BcdReal& x);
BcdStatus BcdAtanh(BcdReal& x);

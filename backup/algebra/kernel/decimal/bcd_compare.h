#pragma once
// Comparisons and sign tests of decimal reals. The first operand changes only
// when the answer is BcdRelationError (it then holds undefined, error 32 or a
// copy of the second operand's error).

#include "backup/algebra/kernel/decimal/bcd_real.h"

BcdRelation BcdCompare(BcdReal& a, const BcdReal& b);       // Less, Equal or Greater
BcdRelation BcdCompareEqual(BcdReal& a, const BcdReal& b);  // Equal or Unequal
BcdRelation BcdSign(BcdReal& x);    // Greater positive, Less negative, Equal zero
BcdRelation BcdIsZero(BcdReal& x);  // Equal zero, Unequal otherwise

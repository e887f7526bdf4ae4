#pragma once
// A decimal or a rational to a whole or fraction power, rounded once to 13
// digits. Taken as one double power, a typed decimal to a fraction power
// used the exponent's 13 digits (1000.^(1/3) showed 9.999999999998 for 10),
// and a value near 1 to a large whole power carried the double's error of
// the base times the exponent (1.0000001^10000000 showed 2.718281694132 for
// 2.718281692545). Here the power is worked out in long double with a
// bound on its error, and where that bound leaves a digit open, on the
// big-integer bounds of the exact base and exponent (cas_radical_digits).
//
// Reads its arguments only. A break raised while bounding is raised again;
// any other failure of the bounds gives null.

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

// x^y for a finite decimal x > 0, read on its exact digits, and an exact
// exponent y (an integer or fraction node, borrowed): a real leaf whose 13
// digits are sure. Null where the value lies outside the double range
// (the double power's overflow and underflow rules stand there) or the
// bounds do not settle.
CasNode* CasDecimalPowerDigits(const BcdReal& x, const CasNode* exponent);

// The same for a positive rational base (an integer or fraction node,
// borrowed), on the big-integer bounds alone.
CasNode* CasRationalPowerDigits(const CasNode* base, const CasNode* exponent);

// The principal value of x^(p/q) for a finite decimal x < 0 (read on its
// exact digits) and a fraction p/q (borrowed), |x|^(p/q) e^(i p pi/q): a
// complex number of two reals, each part rounded once from the long double
// bounds. Null where they do not settle, where p/q is a half-integer (one
// part is 0 exactly), or outside the double range.
CasNode* CasNegativeDecimalPowerDigits(const BcdReal& x, const CasNode* exponent);

#pragma once
// Decimal reals by value: each operation copies its operand, runs one
// engine routine on the copy and returns it, so the caller's value is
// never changed behind its back. Error values the engine produces stay
// inside the result; nothing is raised. Angles are in radians.
#include <cstdint>

#include "backup/algebra/kernel/decimal/bcd_real.h"

// Comparisons: non-zero for true; an operand that cannot be ordered makes
// every one of them false.
int BcdValEqual(BcdReal a, const BcdReal* b);
int BcdValNotEqual(BcdReal a, const BcdReal* b);
int BcdValLess(BcdReal a, const BcdReal* b);
int BcdValGreater(BcdReal a, const BcdReal* b);
int BcdValLessOrEqual(BcdReal a, const BcdReal* b);
int BcdValGreaterOrEqual(BcdReal a, const BcdReal* b);

BcdReal BcdValAdd(BcdReal a, const BcdReal* b);
BcdReal BcdValSub(BcdReal a, const BcdReal* b);
BcdReal BcdValMul(BcdReal a, const BcdReal* b);
BcdReal BcdValDiv(BcdReal a, const BcdReal* b);
BcdReal BcdValPow(BcdReal a, const BcdReal* b);

BcdReal BcdValReciprocal(BcdReal a);
BcdReal BcdValSqrt(BcdReal a);
BcdReal BcdValAbs(BcdReal a);
BcdReal BcdValNegate(BcdReal a);
BcdReal BcdValLn(BcdReal a);
BcdReal BcdValLog10(BcdReal a);
BcdReal BcdValExp(BcdReal a);
BcdReal BcdValSin(BcdReal a);
BcdReal BcdValCos(BcdReal a);
BcdReal BcdValTan(BcdReal a);
BcdReal BcdValAsin(BcdReal a);
BcdReal BcdValAcos(BcdReal a);
BcdReal BcdValAtan(BcdReal a);
// The angle of the point (re, im).
BcdReal BcdValArg(BcdReal re, const BcdReal* im);
BcdReal BcdValSinh(BcdReal a);
BcdReal BcdValCosh(BcdReal a);
BcdReal BcdValTanh(BcdReal a);
BcdReal BcdValAsinh(BcdReal a);
BcdReal BcdValAcosh(BcdReal a);
BcdReal BcdValAtanh(BcdReal a);

// -1 negative, 0 zero, 1 otherwise.
int BcdValSign(BcdReal a);
int BcdValIsZero(BcdReal a);
// Truncated toward zero for a finite value (saturated at the ends of the
// 32-bit range), 0 for any other kind.
std::int32_t BcdValToInt(BcdReal a);
BcdReal BcdValFromInt(std::int32_t n);

// The largest integer not above / smallest not below a finite value.
BcdReal BcdValFloor(BcdReal a);
BcdReal BcdValCeil(BcdReal a);
// Rounds to n significant digits, never dropping integer digits (a value
// with at least n integer digits becomes an integer). n above 14 gives the
// error value 16. Values that are not finite come back unchanged.
BcdReal BcdValRound(BcdReal a, int n);

#pragma once
// The decimal absolute value of a real constant whose sign is proven, for a
// decimal command, and the proven sign itself, for signum and arg.
//
// The 13-digit approximation rounds each term of a constant before the
// terms meet, so a constant near 0 can come out far from its value, with
// the other sign or as 0: pi - 3.1415926535897 (9.3E-14) approximates to
// -2.1E-13. abs, which takes the proven sign off and keeps the constant,
// would then show a negative number or 0. The guaranteed bounds of the
// constant settle it: where the approximation leaves them by more than its
// rounding noise, the bounds' midpoint stands instead, cut to the digits
// the bounds carry.
//
// Reads its argument only; approximating may raise as CasApproximate does.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Outside a decimal command, without bounds, or when the approximation of x
// lies within x's bounds: false (the approximation stands). Otherwise true,
// with *value the real leaf of |midpoint| when the bounds lie on one side
// of 0 and fix at least its first digit, or the integer 0 when they hold 0
// and x is proven to be 0 (a non-zero approximation of it is noise alone).
// True with *value null when the bounds fix no digit of |x|: abs(x) is to
// stand, since any number shown would be noise.
bool CasDecimalAbsFromBounds(const CasNode* x, CasNode** value);

// The sign of a real constant as its guaranteed bounds fix it, for signum
// and arg of an approximated value: near 0 the approximation can be
// rounding noise alone, of either sign (pi - 3141592653589793238/10^18,
// +4.6E-19, came out -2.1E-13). Bounds that hold 0 fix it only for a
// constant proven to be 0. kNoBounds for a tree the bounds cannot
// follow (a name, a non-real part): its approximation is all there is.
enum class CasProvenSign { kNoBounds, kPositive, kNegative, kZero, kUnknown };
CasProvenSign CasSignFromBounds(const CasNode* x);

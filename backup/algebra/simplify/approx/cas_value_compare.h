#pragma once
// Value comparison: the one answer to "is a greater than b", "is x
// positive", "is |x| below 1". Every comparison answers with a code:
// 0 equal, 1 first greater, 2 first smaller, 3 not comparable. Code 3 is an
// ordinary answer (a side holds a name, is complex, an error node or the
// unsigned infinity, or the two values are too close to tell apart); callers
// then leave their expression as it is. No tolerance ever answers equal.
//
// Exact numbers compare exactly; other constants (pi, e, roots, logarithms
// of numbers) through guaranteed bounds of their values (cas_value_bounds.h),
// and values the bounds cannot separate are equal only when their
// difference simplifies to 0 exactly (cas_exact_zero.h), else not
// comparable. A constant the bounds cannot follow whose approximation is
// real is not comparable either. The comparisons only read
// their arguments (copies are approximated), CasCompareApprox apart, which
// takes over both. A constant whose approximation is not finite raises (its
// error value's code, else 15); a break raises 1.

#include "backup/algebra/kernel/nodes/cas_node.h"

inline constexpr int kCasSignZero = 0;
inline constexpr int kCasSignPositive = 1;
inline constexpr int kCasSignNegative = 2;
inline constexpr int kCasSignUnknown = 3;

int CasCompareValues(const CasNode* a, const CasNode* b);
// The comparison of two numbers or infinities; anything else goes back to
// CasCompareValues.
int CasCompareValueCore(const CasNode* a, const CasNode* b);
// x against 0, x against 1, |x| against 1.
int CasCompareWithZero(const CasNode* x);
int CasCompareWithOne(const CasNode* x);
int CasCompareAbsWithOne(const CasNode* x);
// |a| against |b|.
int CasCompareAbsTrees(const CasNode* a, const CasNode* b);
// 1 when x is zero or positive.
int CasIsNonNegative(const CasNode* x);
// Two constants (taken over) by their approximate values, by absolute
// value when byAbs is set; a difference below 10^-6 gives 3, and so does
// one the bounds do not confirm. Equal approximations of constants that
// are not numbers give 0 only when shown equal exactly.
int CasCompareApprox(CasNode* a, CasNode* b, int byAbs);
// a against b: two numbers (integer, fraction, real) exactly as they
// stand; otherwise decided from a - b: by the bounds of both sides where
// they have bounds, else where the difference simplifies to an exact
// constant, by the signs of its parts (a ratio within 10^-14 of 0 gives
// 3), and by its bounds at the end. For the relation handlers.
int CasCompareByDifference(const CasNode* a, const CasNode* b);

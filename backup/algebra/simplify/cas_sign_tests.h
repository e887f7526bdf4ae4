#pragma once
// Sign tests of trees that the kernel's orders and predicates ask of the
// simplifier: how a tree's value compares with 0 and 1.
//
// The comparisons decide numbers exactly and other numeric constants by
// their approximate value (CasApproximate); anything else is unknown. They
// only read the tree (work happens on copies under a guard, so an error in
// the approximation answers "unknown"); a break still raises 1.

#include "backup/algebra/kernel/nodes/cas_node.h"

inline constexpr int kCasSignZero = 0;
inline constexpr int kCasSignPositive = 1;
inline constexpr int kCasSignNegative = 2;
inline constexpr int kCasSignUnknown = 3;
// The sign of the value: 0 zero, 1 positive, 2 negative, 3 unknown.
int CasCompareWithZero(const CasNode* tree);
// The sign of value - 1, and of |value| - 1, coded the same way.
int CasCompareWithOne(const CasNode* tree);
int CasCompareAbsWithOne(const CasNode* tree);

#pragma once
// Value comparison (only what callers need so far). Codes: 0 equal, 1 first
// greater, 2 first smaller, 3 not comparable. Arguments are only read.

#include "backup/algebra/kernel/nodes/cas_node.h"

// The code of a against b decided from a - b.
int CasCompareByDifference(const CasNode* a, const CasNode* b);
// 1 when x is zero or positive, else 0.
int CasIsNonNegative(const CasNode* x);
// The code of a against b.
int CasCompareValues(const CasNode* a, const CasNode* b);
// Two constants (taken over) by their approximate values, by absolute
// value when byAbs is set; never equal.
int CasCompareApprox(CasNode* a, CasNode* b, int byAbs);

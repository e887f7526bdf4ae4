#pragma once
// Value comparison: 0 equal, 1 first greater, 2 first smaller, 3 not
// comparable.

#include "backup/algebra/kernel/nodes/cas_node.h"

int CasCompareValues(const CasNode* a, const CasNode* b);
// Two constants (taken over) by their approximate values, by absolute
// value when byAbs is set; never equal.
int CasCompareApprox(CasNode* a, CasNode* b, int byAbs);

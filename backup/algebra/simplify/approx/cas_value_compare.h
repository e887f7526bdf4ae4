#pragma once
// Value comparison: 0 equal, 1 first greater, 2 first smaller, 3 not
// comparable. Both only read.

#include "backup/algebra/kernel/nodes/cas_node.h"

int CasCompareValues(const CasNode* a, const CasNode* b);
int CasCompareApprox(const CasNode* a, const CasNode* b);

#pragma once
// Sign and shape helpers of the simplifiers.

#include "backup/algebra/kernel/nodes/cas_node.h"

// A negative integer or fraction, or such a number times e or pi.
int CasIsNegativeConstantMultiple(const CasNode* tree);
// The positive counterpart of such a multiple; anything else raises 156.
CasNode* CasNegateConstantMultiple(CasNode* tree);
// sin(u)^2 + cos(u)^2 pairs in sums become 1.
CasNode* CasApplyPythagoreanIdentity(CasNode* tree);

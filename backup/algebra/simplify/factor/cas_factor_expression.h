#pragma once
// Factoring a whole expression.

#include "backup/algebra/kernel/nodes/cas_node.h"

// The factor step of partial fractions.
CasNode* CasFactorForPfe(CasNode* tree);

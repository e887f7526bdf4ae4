#pragma once
// Complex forms turned back into sums.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Every top-level complex form becomes re + i·im, then one dispatch.
CasNode* CasComplexFormToSum(CasNode* tree);

#pragma once
// Node surgery the editing commands and the solvers share.

#include <vector>

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas {
// The operands of a node, taken out in order; the emptied node is freed.
std::vector<CasNode*> TakeOperandsAndFree(CasNode* node);
}  // namespace cas

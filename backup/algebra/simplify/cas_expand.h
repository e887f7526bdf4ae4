#pragma once
// Multiplying out products of sums. Both take over the tree and return the
// result; errors raise through the error frames.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Evaluates the tree, then multiplies out products of sums and
// non-negative integer powers of sums, recursively.
CasNode* CasExpand(CasNode* tree);
// Multiplies out, bottom-up, every product that contains a sum factor;
// with keepSmaller set, keeps the original where the expanded form has more
// nodes.
CasNode* CasMultiplyOutProducts(CasNode* tree, int keepSmaller);

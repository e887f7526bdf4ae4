#pragma once
// The simplifier's constructors and handlers that the rest of the engine
// calls: canonical sums, products and powers, and the expanding product.

#include "backup/algebra/kernel/nodes/cas_node.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"

// a * b distributed over sums on either side; with the integer -1 it
// negates a tree.
CasNode* CasMultiplyExpand(CasNode* a, CasNode* b);

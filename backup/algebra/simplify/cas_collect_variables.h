#pragma once
// The atoms of a polynomial expression: what is left when sums, products
// and integer powers are taken apart, numbers and numeric constants
// dropped.

#include "backup/algebra/kernel/nodes/cas_node.h"

// A list node (opcode 7) of copies of the distinct atoms, in the order of
// their first appearance; the tree is only read.
CasNode* CasCollectVariables(const CasNode* tree);

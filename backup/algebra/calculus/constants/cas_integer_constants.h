#pragma once
// The integer-constant nodes (constn, opcode 98) that the solvers put into
// periodic families of solutions: finding them, replacing them, and whether
// a tree holds only one of them.

#include "backup/algebra/kernel/nodes/cas_node.h"

// The first integer-constant node in pre-order, itself (not a copy), or
// null; leaves and operand-less nodes are not entered.
CasNode* CasFindIntegerConstant(CasNode* tree);
// 1 when the first integer-constant node under the slot was freed and
// replaced by a copy of the tree (kept); 0 when there is none.
int CasReplaceFirstIntegerConstant(CasNode** slot, const CasNode* tree);
// 1 when the tree holds at least one integer-constant node and all are
// equal; read-only.
int CasHasOneIntegerConstant(const CasNode* tree);

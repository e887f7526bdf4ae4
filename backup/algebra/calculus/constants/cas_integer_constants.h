#pragma once
// The integer-constant nodes (constn, opcode 98) that the solvers put into
// periodic families of solutions: finding them, replacing them, and whether
// a tree holds only one of them.

#include "backup/algebra/kernel/nodes/cas_node.h"

// The first integer-constant node in pre-order, itself (not a copy), or
// null; leaves and operand-less nodes are not entered.
CasNode* CasFindConstn(CasNode* tree);
// 1 when the first integer-constant node under the slot was freed and
// replaced by a copy of the tree (kept); 0 when there is none.
int CasReplaceFirstIntegerConstant(CasNode** slot, const CasNode* tree);
// 1 when the tree holds at least one integer-constant node and all are
// equal; read-only.
int CasHasOneIntegerConstant(const CasNode* tree);

// Handler of const (97) and constn (98) typed by the user: an operand that
// is no number gives error 43, a number that is not an integer from 1 to
// 256 error 16; otherwise the node itself.
CasNode* CasEvalConst(CasNode* node);

// The derivative marks y', y'' and y''' (opcodes 93 to 95) around a copy of
// the tree; flags 0.
CasNode* CasNewDerivMark1(const CasNode* tree);
CasNode* CasNewDerivMark2(const CasNode* tree);
CasNode* CasNewDerivMark3(const CasNode* tree);

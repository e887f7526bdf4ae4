#pragma once
// The handler of and, or, not and xor (opcodes 75 to 78) and the one
// negation of the logic machinery, which pushes a not inward (De Morgan,
// relations retyped) instead of wrapping.
//
// Strings and matrices anywhere in a formula give error 43; lists are
// threaded (element by element, or one list against a value). Operands are
// judged before they are combined: a decided relation or number becomes a
// truth value, a relation holding names is decided by solving it.
//
// Every operation consumes the formulas it is given.

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasEvalLogic(CasNode* node);
// A new node of the same opcode (flags 0) over copies of the operands in
// which nested chained conjunctions (a < b and b < c) were re-evaluated.
CasNode* CasPrepareLogicOperands(CasNode* node);
CasNode* CasMergeChainedAnd(CasNode* tree);
CasNode* CasNotFormula(CasNode* formula);
CasNode* CasNandFormulas(CasNode* a, CasNode* b);
CasNode* CasNegateFormula(CasNode* formula);

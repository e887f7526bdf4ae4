#pragma once
// collect (opcodes 57 and 58, both printed "collect"): an expression
// rewritten by the powers of a variable, or as q·term + r by one division
// by a compound term, and marked so that the display keeps the grouping.
// Opcode 58, the whole-command form, also puts the parts in display order.
// Beside it, the polynomial rebuild in one variable that the solver uses.
//
// Trees are consumed unless marked borrowed; errors of the polynomial
// routines (4 from the division) pass through.

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasEvalCollect(CasNode* node);
// q * term + r from one pseudo-division in the variable (borrowed), built
// without re-simplifying the sum and product.
CasNode* CasCollectByTerm(CasNode* expression, CasNode* term, const CasNode* variable);
CasNode* CasCollectPolynomial(CasNode* expression, CasNode* variable);

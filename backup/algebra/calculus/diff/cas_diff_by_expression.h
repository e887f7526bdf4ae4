#pragma once
// diff with respect to an expression rather than a name: the expression is
// put in place of a temporary name wherever it occurs (also as a power of
// itself), the derivative is taken by that name and the expression put
// back. Where the expression's names still occur outside it, the answer
// would depend on how they move with it: the derivative is held.

#include "backup/algebra/kernel/nodes/cas_node.h"

// The evaluation of a diff node (expression, variable, order[, point]) whose
// variable is not a name; consumes the node.
CasNode* CasDiffByExpression(CasNode* node);

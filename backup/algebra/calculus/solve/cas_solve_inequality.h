#pragma once
// Solving one inequality (<, >, <=, >=) for one variable: through the roots
// and poles of the difference of its sides when the variable is its only
// name, by linear isolation with parameters. The answer is a list of
// intervals (x op r, r op x, r1 op x op r2), isolated points x = r and the
// identity x = x, the empty list, the normalised relation d op 0 when the
// inequality is not solved, or an error node.

#include "backup/algebra/kernel/nodes/cas_node.h"

// The relation is consumed, the variable (a name) kept.
CasNode* CasSolveInequality(CasNode* relation, const CasNode* variable);
// 1 when the atom is increasing or decreasing in the variable.
int CasIsMonotoneIn(const CasNode* atom, const CasNode* variable);

#pragma once
// Commands that put values into an expression or relation: substitute
// (old = new equations, in order), eliminate (a variable through an
// equation of degree one in it) and invert (two variables exchanged).
// Wrong kinds become error 43; an elimination the solver cannot give as
// one value is error 16. Each handler consumes its node.

#include "backup/algebra/kernel/nodes/cas_node.h"

// substitute (55): expression, then equations old = new. A const(k) takes
// only a numeric constant, a constn(k) only an integer.
CasNode* CasEvalSubstitute(CasNode* node);
// eliminate (54): relation or list of relations, variable, equation.
CasNode* CasEvalEliminate(CasNode* node);
// invert (114): expression, x, y: every x becomes y and every y x.
CasNode* CasEvalInvert(CasNode* node);

// old = new put into tree as substitute does: free occurrences replaced and
// re-evaluated, products in sums multiplied out; in Assistant mode bound
// forms take the value as their point or a with, and the result is
// evaluated as written. Takes over tree.
CasNode* CasSubstituteAsCommand(CasNode* tree, const CasNode* oldTree, const CasNode* newTree);

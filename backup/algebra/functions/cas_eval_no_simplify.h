#pragma once
// The Assistant-mode evaluator: stored things get their values (names,
// "ans", calls of functions and programs, "element", "Protect" and
// "Unprotect"), while sums, products, powers and every other command keep
// the shape the user wrote: no automatic simplification. Failures travel up
// as in the main evaluator: the first operand that carries a failure
// replaces its parent.
//
// Takes over the tree and returns the result; raises through the error
// frames like the main evaluator.

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasEvalNoSimplify(CasNode* tree);

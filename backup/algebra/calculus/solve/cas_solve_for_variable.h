#pragma once
// Exact solving of one equation f = 0 for one variable: the solver behind
// solve, the inequality solver, and the calculus and matrix code that needs
// the zeros of an expression. It factors, splits factors into pieces of
// degree one, inverts elementary functions (periodic families carry
// constn), hands factors with several non-polynomial parts to the special
// methods, and tests the candidates of non-polynomial equations by
// substitution. It never falls back to numbers.
//
// The answer is an error node or a list of: solutions x = v; unsolved
// equations g = 0 (or A = c for an atom A without inverse); the identity
// x = x (every value); nothing (the empty list: no solution). Raised errors
// (break, memory) pass through.

#include "backup/algebra/kernel/nodes/cas_node.h"

// f is consumed; the variable is kept (copied where a result holds it).
CasNode* CasSolveForVariable(CasNode* f, const CasNode* variable);

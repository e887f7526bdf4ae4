#pragma once
// Points where an expression as typed has no value although evaluating it
// there gives a number: evaluation makes u^0 1 for any u it cannot prove 0,
// so (1/(x+2))^0 is 1 at x = -2, and ln(0) is -∞, which u^0 and
// 1/(1+u^2) absorb. The solver's domain checks ask here before taking such
// a point as a solution. Only reads its arguments; no I/O.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Whether typed (kept) has, at x = s, a logarithm whose value is no number
// (its argument is 0), or a power to an exponent that evaluates to 0 whose
// base has no value there (a pole, an error, or off the real line in Real
// mode). Failures that prove nothing (an overflow) say false; a break or
// memory error is raised again.
bool CasHiddenGapAt(const CasNode* typed, const CasNode* x, const CasNode* s);

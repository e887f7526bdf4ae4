#pragma once
// sin(A) = sin(B) and cos(A) = cos(B) where A - B is a constant: written as
// products, sin A - sin B = 2·cos((A+B)/2)·sin((A-B)/2) and
// cos A - cos B = -2·sin((A+B)/2)·sin((A-B)/2), the constant sine leaves
// one family in (A+B)/2. The half-angle substitution would take its
// candidates from differences of nearly equal sines, which rounding
// cancels when the arguments are close.

#include "backup/algebra/calculus/solve/cas_solve_steps.h"

// When f (kept) is k·T(A) - k·T(B) with T sin or cos, A - B free of the
// variable and its half sine not zero: the expression in (A+B)/2 to be
// zero joins the pending expressions and the answer is true.
bool CasSolveTrigDifference(const CasNode* f, solve::SolveState& state);

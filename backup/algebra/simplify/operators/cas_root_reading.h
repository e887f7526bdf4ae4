#pragma once
// A check of a stored answer read back as simple fractions (see
// cas_simple_rationals.h). A 13-digit real that is no such fraction may
// still round from one (9/sqrt(2)/13 came out the rounding of a fraction of
// denominator below 10^5); the reading then puts that fraction beside exact
// ones, and a root x = P + Q R^(1/2) whose P^2 - Q^2 R cancels exactly in the
// solve's answer keeps a tiny part the other terms do not cancel: a large
// value put in multiplies it into the small root (-6.003x^2 + 6/sqrt(2) yx -
// 18 at y = -4E9 showed -2.8E-4 for -1.1E-9).
//
// Reads its argument only; evaluates exactly, so raises what the exact
// evaluation raises.

#include "backup/algebra/kernel/nodes/cas_node.h"

// True when an entry x = P + Q R^(1/2) of the answer read back (borrowed: a
// solution or a list of them), with one name besides x, has P^2 - Q^2 R a
// polynomial of degree at most 2 in it of which a coefficient is not 0 and
// yet within 10^-11 of the same coefficient of Q^2 R: a part no exact
// answer of the solve leaves, only a coefficient read as a fraction it
// merely rounds to.
bool CasRootReadingLeavesNoise(const CasNode* answer);

#pragma once
// An identity found by rewriting logarithms and roots, checked against the
// equation as typed. Off the real line ln(x^2) is not 2 ln(x) (at x = -1
// they are 0 and 2πⅈ), though the solver's rewrite makes the two equal, so
// an answer "every x" (or, for a not-equal, "no x") must hold at values.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Whether typed (kept: an equation, a not-equal or an expression standing
// for expression = 0) has sides of different values at one of a few fixed
// points of the complex plane, in either half and on the imaginary axis.
// Points where a side has no number are passed over. Complex mode only.
bool CasTypedSidesDifferOffLine(const CasNode* typed, const CasNode* x);

// Whether the sides of typed (kept: an equation) agree at one of the same
// fixed points, or two far to the left, that no x = v entry of answer (kept: a list of such points,
// possibly empty) is near: then the answer leaves a solution out, as a
// rewrite of ln(x^2) as 2 ln(x) or of ln(e^x) as x does off the positive
// reals. False when an entry is no plain point. Complex mode only.
bool CasTypedSidesAgreeOffAnswer(const CasNode* typed, const CasNode* x, const CasNode* answer);

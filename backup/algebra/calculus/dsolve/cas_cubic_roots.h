#pragma once
// Roots of a cubic P in the name x from the solver's answer to P = 0:
// three roots as they are, two with the double one last, one as a triple
// root; an answer without explicit roots is completed by Cardano's formula
// (approximated, tiny parts below 10^-10 cleaned where P still vanishes).
// The differential-equation solver and the eigenvalues of 3 × 3 matrices
// use it.

#include "backup/algebra/kernel/nodes/cas_node.h"

// s: the answer of solving P = 0 for x; s and p taken. A list of x = r, or
// null when there are no roots to give.
CasNode* CasCubicRoots(CasNode* s, CasNode* p, const CasNode* x);
CasNode* CasCleanCubicRoots(CasNode* roots, CasNode* p, const CasNode* x);
// a and c of the monic cubic x^3 + a·x^2 + b·x + c whose Cardano radicand
// vanished (both kept).
CasNode* CasCubicRootsDegenerate(const CasNode* a, const CasNode* c, const CasNode* x);

#pragma once
// Division of polynomials whose coefficients are trees: exact division of
// one expression by another (the quotient only), long division and
// pseudo-division of coefficient lists, the pseudo-remainder of the gcd, and
// the extended gcd (Bezout cofactors) of lists and of trees.
//
// The main variable of a division of two expressions is the first atom of
// the dividend's set (CasCollectVariables) that is also an atom of the
// divisor. Arguments are consumed unless marked borrowed.
//
// Errors: dividing by an expression that shares no atom with the dividend
// raises 4; a dividend without atoms divided by a number raises 156; a
// pseudo-division with deg a < deg b raises 156. Coefficient arithmetic
// errors surface from the simplifiers.

#include "backup/algebra/kernel/nodes/cas_node.h"

// a / b, assumed exact: the remainder of the long division is ignored. A
// divisor of higher degree gives an error node 4 in place of the quotient.
CasNode* CasPolyDivide(CasNode* a, CasNode* b);
// The same division always on coefficient lists of trees; CasPolyDivide
// takes a shorter way for small integer polynomials in one name and gives
// the same nodes.
CasNode* CasPolyDivideGeneral(CasNode* a, CasNode* b);
// Quotient list of the exact division, or an error node 4 when deg a <
// deg b.
CasNode* CasCoefficientListDivide(CasNode* a, CasNode* b);
// lc(b)^(deg a - deg b + 1) * a reduced modulo b.
CasNode* CasPseudoRemainder(CasNode* a, CasNode* b);
// Quotient list; multiplier * a = quotient * b + remainder.
CasNode* CasPseudoDivide(CasNode* a, CasNode* b, CasNode** remainder, CasNode** multiplier);
// The same on trees in the variable (all three consumed); quotient and
// remainder as content times primitive part.
CasNode* CasPseudoDivideTrees(CasNode* a, CasNode* b, CasNode* variable, CasNode** remainder,
                              CasNode** multiplier);
// a, b primitive lists: the gcd list g with s*a + t*b = multiplier * g.
CasNode* CasExtendedGcd(CasNode* a, CasNode* b, CasNode** s, CasNode** t, CasNode** multiplier);
// Trees in the variable (borrowed): G with s*a + t*b = u*G.
CasNode* CasExtendedGcdTrees(CasNode* a, CasNode* b, const CasNode* variable, CasNode** s, CasNode** t,
                             CasNode** u);

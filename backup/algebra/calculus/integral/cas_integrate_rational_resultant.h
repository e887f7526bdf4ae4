#pragma once
// Resultants of polynomials with tree coefficients (subresultant sequence)
// and the roots of the low-degree factors of a polynomial: the pieces of
// the resultant construction of the logarithmic part of a rational
// integral, also offered to the sum and product signs.
//
// Errors: inconsistent degrees raise 156; errors of the polynomial services
// pass through.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Resultant in x of two polynomial expressions (a and b consumed, x
// borrowed); non-polynomial parts are held as atoms while it is computed.
CasNode* CasResultant(CasNode* a, CasNode* b, const CasNode* x);
// The quotient form: a and b rational expressions; the resultant of their
// numerators divided by the product of their denominators.
CasNode* CasResultantOfQuotients(CasNode* a, CasNode* b, const CasNode* x);
// The subresultant sequence on coefficient lists (both consumed): the
// resultant as a coefficient list (empty for 0).
CasNode* CasResultantOfLists(CasNode* p, CasNode* q);
// Roots in t of the factors of degree 1 and 2 of p (a list node); Failed
// (opcode 88) when a factor has an unhandled shape. p and t consumed.
CasNode* CasRootsOfFactors(CasNode* p, CasNode* t);

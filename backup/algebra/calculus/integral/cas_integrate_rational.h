#pragma once
// The rational-function rule of the integration engine: integrands built
// from the variable and parts free of it by sums, products and integer
// powers. Normal form, partial fractions, Hermite reduction of repeated
// denominators, then logarithms and inverse tangents for the square-free
// parts: closed forms for denominators of degree 1, 2 and biquadratics,
// the resultant construction for other degrees.
//
// Rule contract: the antiderivative is returned and what was not integrated
// goes into *remainder, so that f = d/dx(answer) + remainder. The integer 0
// as answer means nothing was done (the whole input is then the remainder);
// the integer 0 as remainder means complete success. In Real mode the
// logarithms take the absolute value of their argument.
//
// Errors: inconsistent intermediate shapes raise 156; errors of the
// polynomial services pass through.

#include "backup/algebra/kernel/nodes/cas_node.h"

// f and x are consumed.
CasNode* CasIntegrateRational(CasNode* f, CasNode* x, CasNode** remainder);
// The power rule on the expanded f (consumed); x is borrowed. Any term that
// is not c*x^e with c free of x: answer 0 and f as the remainder.
CasNode* CasIntegratePolynomial(CasNode* f, const CasNode* x, CasNode** remainder);
// Proper fractions term by term (f consumed, x borrowed).
CasNode* CasIntegrateLogParts(CasNode* f, const CasNode* x, CasNode** remainder);
// One proper fraction N/(c*D), D square-free (f consumed, x borrowed).
CasNode* CasIntegrateLogPart(CasNode* f, const CasNode* x, CasNode** remainder);
// ∫ N/(c*D) for D of degree 2 and N of degree at most 1 (N and c consumed,
// D and x borrowed).
CasNode* CasIntegrateOverQuadratic(CasNode* numerator, CasNode* c, const CasNode* denominator, const CasNode* x);
// ∫ N/(c*D) for D = a*x^4 + b*x^2 + e whose coefficient list is given
// (N and c consumed, the list, D and x borrowed).
CasNode* CasIntegrateOverBiquadratic(CasNode* numerator, const CasNode* list, CasNode* c, const CasNode* denominator,
                                     const CasNode* x, CasNode** remainder);

#pragma once
// The gcd of two univariate polynomials with integer coefficients by
// images modulo word-sized primes and Chinese remaindering, for the
// subresultant gcd to use when both lists are in the integer form: its
// remainder sequence grows coefficients to the size of a resultant (past
// the 254-byte integers for two degree-30 products with 20-digit
// coefficients), while the gcd itself is small.

#include "backup/algebra/kernel/nodes/cas_node.h"

// a, b (borrowed): primitive integer-form lists of degree 1 or more. The
// primitive gcd with a positive leading coefficient, as a new integer-form
// list; null when the images cannot settle it within the integer size (the
// caller then goes the subresultant way). Polls the break key.
CasNode* CasModularGcd(const CasNode* a, const CasNode* b);

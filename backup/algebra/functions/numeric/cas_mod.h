#pragma once
// mod(a, b) and the modulus that the number-part and rounding commands
// build on. For numbers it is the floored modulus (the result takes the
// sign of the modulus), exact on integers and fractions; for polynomial
// expressions with a numeric modulus it reduces the numeric coefficients,
// names standing for integers; for a symbolic modulus it drops the terms
// that are multiples of it.
//
// Every routine takes over its trees and returns the result. Soft failures
// are error nodes (201 for an operand that is not a number, 15 when the
// floor of a non-rational quotient cannot be made exact, 43 for a matrix);
// only a malformed node raises (156).

#include "backup/algebra/kernel/nodes/cas_node.h"

// Handler of mod (opcode 115).
CasNode* CasEvalMod(CasNode* node);

// x - m*floor(x/m) for numeric constants x and m; x when either is zero.
CasNode* CasModValue(CasNode* x, CasNode* m);
// The numeric coefficients of x reduced modulo the number m, names taken
// as integers: mod(4x+5, 3) is x+2.
CasNode* CasModPolynomial(CasNode* x, CasNode* m);
// x with the terms that are multiples of y dropped (through collect).
CasNode* CasModSymbolic(CasNode* x, CasNode* y);
// 1 when a - b or a + b is zero. Only reads.
int CasIsPlusOrMinus(const CasNode* a, const CasNode* b);
// Numbers, names, strings, pi and e, and sums, products and powers of them
// whose exponents are free of names (a base holding a name needs a
// positive integer exponent). With needsName set, a tree without any name
// answers 0. Only reads.
int CasIsPolynomialLike(const CasNode* tree, int needsName);

#pragma once
// Complete factorisation over the integers of a polynomial in one variable
// whose content and repeated factors are already taken out: the sign,
// powers of the variable and a common factor of all exponents first,
// binomials by the cyclotomic rule, the rest one factor at a time from the
// modular factoriser.
//
// Polynomials are integer-form coefficient lists; a factor list is a list
// node (opcode 7) of them. A term that is not a two-operand list, an
// exponent that does not divide, or a non-integer exponent raise 156.

#include <cstdint>

#include "backup/algebra/kernel/nodes/cas_node.h"

// f a polynomial tree in x with integer coefficients; both consumed. The
// product of the factors (f itself when nothing splits).
CasNode* CasFactorUnivariate(CasNode* f, CasNode* x);
// The factors of f (consumed); deflate allows the step by the gcd of the
// exponents.
CasNode* CasFactorUnivariateList(CasNode* f, int deflate);

// While one lives, a polynomial whose factor search passes the integers'
// range (tiny or huge coefficients: x^2 + 7/10^150 x + 3/10^310) stays one
// factor instead of ending the factoring with Overflow. For the solver,
// which can still take such a piece whole; the factor command keeps the
// error, since a piece left whole would read as irreducible.
class CasFactorKeepWholeOnOverflow {
 public:
  CasFactorKeepWholeOnOverflow();
  ~CasFactorKeepWholeOnOverflow();
  CasFactorKeepWholeOnOverflow(const CasFactorKeepWholeOnOverflow&) = delete;
  CasFactorKeepWholeOnOverflow& operator=(const CasFactorKeepWholeOnOverflow&) = delete;

 private:
  bool was_;
};
// Whether a CasFactorKeepWholeOnOverflow lives.
bool CasFactorKeepsWholeOnOverflow();
// Each list back to a tree in x, multiplied (a factor 1 dropped); the empty
// list gives 0. Both consumed.
CasNode* CasFactorListToProduct(CasNode* list, CasNode* x);

// In place.
void CasDeflateExponents(CasNode* f, int k);
void CasInflateExponents(CasNode* list, int k);
void CasShiftExponents(CasNode* f, int a);
void CasNegatePolynomial(CasNode* f);
int CasIntLeadsNegative(const CasNode* f);
int CasExponentGcd(const CasNode* f);
int CasDropSmallestPrimeFactor(int n);

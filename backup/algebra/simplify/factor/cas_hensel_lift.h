#pragma once
// From a modular factorisation to true factors over the integers: a
// coefficient bound, linear Hensel lifting of a candidate split g*h = f
// mod p, and the search over subsets of the modular factors.
//
// Polynomials are integer-form coefficient lists; residues are kept in the
// symmetric range after lifting steps. Masks select factor i by bit i.

#include <cstdint>

#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/engine/cas_error_codes.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

// Bound on the coefficients of a factor of f (borrowed), rounded up; null
// with 15 in *error once a step passes 10^1000 or the bound needs 255 bytes.
BigInt* CasFactorBound(const CasNode* f, CasErrorCode* error);
// sqrt(sum a_i^2 / C(n, i)) over the terms of f (borrowed), a term with
// a_i^2 plainly below C(n, i) counted as 1; 15 in *error once a step passes
// 10^1000.
long double CasWeightedNorm(const CasNode* f, CasErrorCode* error);
// The least k >= 2 with p^k >= |B| (up to 31999), else 32000.
int CasLiftingExponent(std::uint16_t p, const BigInt* B);
// g * c / lc(g) mod m, symmetric (g and c consumed, m borrowed).
CasNode* CasForceLeadingCoefficientModP(CasNode* g, BigInt* c, const BigInt* m);
// 1 with factor (primitive) and cofactor whose product is f; consumes f,
// g, h, B and p.
int CasHenselLiftPair(CasNode* f, CasNode* g, CasNode* h, BigInt* B, BigInt* p, CasNode** factor,
                      CasNode** cofactor);
// Copies of the selected factors and of the others.
void CasSplitFactorList(const CasNode* list, std::uint64_t mask, CasNode** selected, CasNode** others);
// The product of the polynomials of a list (consumed).
CasNode* CasMultiplyFactorList(CasNode* list);
// Tries the subsets of degree d; consumes B and p.
int CasTryFactorsOfDegree(const CasNode* factors, const CasNode* f, int d, BigInt* B, std::uint16_t p,
                          CasNode** factor, CasNode** cofactor, std::uint64_t* mask);
// One factor of degree at least a of f (borrowed): its degree, or 0.
int CasFindOneFactor(const CasNode* f, int a, CasNode** factor, CasNode** cofactor);
// All factors of f (consumed) from one modular factorisation; the prime
// and a lifting exponent through the out slots. N consumed.
CasNode* CasFactorPrimitiveModular(CasNode* f, std::uint16_t* prime, int* exponent, BigInt* N);

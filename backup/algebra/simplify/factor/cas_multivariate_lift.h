#pragma once
// The second half of multivariate factorisation: candidate splits A*B of
// the image factors lifted one variable at a time through the Taylor
// coefficients of the error, each coefficient by a multivariate
// Diophantine equation, all modulo P = p^k; a split whose lifted product
// equals f exactly gives a factor. A split is given up at the first
// correction that no true split could have (an equation without an exact
// solution, a solution past the coefficient bound, degrees in the new
// variable that add up past the image's).
//
// An evaluation point is a vector of (variable, value) pairs; a factor
// pair is an image factor (integer-form coefficient list in x) with its
// leading-coefficient entry (an integer or a tree in the other variables).
// Trees are kept expanded; residues modulo P in the symmetric range.

#include <cstdint>
#include <vector>

#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas::factor {

struct PointPair {
  CasNode* variable;  // owned
  int value;
};
using EvaluationPoint = std::vector<PointPair>;

struct FactorPair {
  CasNode* image;    // integer-form list in x, owned
  CasNode* leading;  // owned
};

void FreePoint(EvaluationPoint& point);
void FreePairs(std::vector<FactorPair>& pairs);

}  // namespace cas::factor

// The factors of f (consumed), the last one the final cofactor; the pairs
// are used up. bound is CasLiftedCoefficientBound's, and p^kLift must pass
// twice it.
CasNode* CasRecombineMultivariate(CasNode* f, std::vector<cas::factor::FactorPair>& pairs,
                                  const cas::factor::EvaluationPoint& point, const CasNode* x, std::uint16_t p,
                                  int kLift, const BigInt* bound);
// A bound on the coefficients of every Taylor coefficient, at the point,
// of a factor of f with coefficients at most B (the lifting's corrections):
// B times (1 + |a|)^(degree of f in y) for each pair (y, a).
BigInt* CasLiftedCoefficientBound(const CasNode* f, const cas::factor::EvaluationPoint& point, const BigInt* B);
// f with every point variable replaced by its value, expanded (f consumed).
CasNode* CasEvaluateAtPoint(CasNode* f, const cas::factor::EvaluationPoint& point);
// The i-th Taylor coefficient of e (consumed) in v at alpha.
CasNode* CasTaylorCoefficient(CasNode* e, const CasNode* v, int alpha, int i);
// s*a + t*b = 1 modulo p^k (a, b borrowed integer-form lists).
void CasLiftExtendedGcd(const CasNode* a, const CasNode* b, std::uint16_t p, int k, CasNode** s, CasNode** t);
// The largest total degree of f in a point variable.
int CasMaxDegreeInPoint(const CasNode* f, const cas::factor::EvaluationPoint& point);

#pragma once
// A polynomial tree read as the non-zero terms c·t^e that the long-double
// root searches take, each root once.

#include <vector>

#include "backup/algebra/calculus/solve/sparse_real_roots.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

// The value of a real-number node as a double; false for anything else.
bool CasRealNumberValue(const CasNode* tree, double* out);

// n (taken over) divided by its gcd with its derivative in t: each root
// once, so that a root of even multiplicity changes sign and the search
// that counts sign changes finds it.
CasNode* CasSquareFreePart(CasNode* n, const CasNode* t);

// The terms of the expanded polynomial n (taken over) in t; false when a
// coefficient is not a real number or the degree passes mostDegree.
bool CasPolynomialTerms(CasNode* n, const CasNode* t, int mostDegree, std::vector<solve::SparseTerm>* terms);

// The terms of the square-free numerator of g (a polynomial in t); false
// when a coefficient is not a real number or the degree passes mostDegree.
bool CasSquareFreeTerms(const CasNode* g, const CasNode* t, int mostDegree, std::vector<solve::SparseTerm>* terms);

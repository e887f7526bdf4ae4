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
// precise: an exact coefficient to the long double nearest it, not through
// its 13-digit decimal (10^12 x^2 - 10^13 x + 25·10^12 + 1 keeps its 1).
bool CasPolynomialTerms(CasNode* n, const CasNode* t, int mostDegree, std::vector<solve::SparseTerm>* terms,
                        bool precise = false);

// The terms of the square-free numerator of g (a polynomial in t); false
// when a coefficient is not a real number or the degree passes mostDegree.
bool CasSquareFreeTerms(const CasNode* g, const CasNode* t, int mostDegree, std::vector<solve::SparseTerm>* terms,
                        bool precise = false);

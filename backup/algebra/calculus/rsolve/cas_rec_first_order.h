#pragma once
// First-order linear recurrences a_{n+1} = r with r linear in a_n: pure
// sums a_n + f(n) (through the sum sign), pure products g(n)·a_n (through
// the product sign), and c·a_n + q(n) with q a constant, a constant plus a
// multiple of n, or a multiple of one exponential b^n.
//
// Names are those after rSolve's relabelling (sequence a, index n). Every
// solver takes the initial value v (a given value or the initial name) and
// the first-index flag (1: v is a_0; 0: v is a_1), takes over its tree
// arguments and answers {a_n = expression}. Sums and products that have no
// closed form stay as signs in the answer.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Form codes of the sum classification (8 and 9 are the non-linear forms).
inline constexpr int kRecFormSum = 1;           // a_n + f(n)
inline constexpr int kRecFormProduct = 2;       // g(n)·a_n
inline constexpr int kRecFormAffine = 3;        // c·a_n + d
inline constexpr int kRecFormAffineExp = 4;     // c·a_n + k·b^n
inline constexpr int kRecFormAffineLinear = 5;  // c·a_n + e·n + d

// Reads the sum r (taken over) as one of the forms 1 to 5; 0 when it is
// none. Outputs by form: 1 f; 2 g; 3 c, d; 4 c, k, b; 5 c, e, d.
int CasRecClassifySum(CasNode* r, CasNode** out1, CasNode** out2, CasNode** out3);

CasNode* CasRecSolveBySum(CasNode* f, CasNode* v, int flag);
CasNode* CasRecSolveByProduct(CasNode* g, CasNode* v, int flag);
CasNode* CasRecSolveAffine(CasNode* c, CasNode* d, CasNode* v, int flag);
CasNode* CasRecSolveAffineExp(CasNode* c, CasNode* k, CasNode* b, CasNode* v, int flag);
CasNode* CasRecSolveAffineLinear(CasNode* c, CasNode* e, CasNode* d, CasNode* v, int flag);

// Every power u^(n+h) (h free of n) written u^h·u^n, after expanding.
CasNode* CasRecSeparateExponentials(CasNode* t);

// The summation index for a summand (only read): the first free name of
// k, x, y, z, a to w without e, i, k and n, k0 to k9; the name "0" when
// all are taken.
CasNode* CasRecFreshIndexName(const CasNode* summand);

// The exponential split of a product term (only read): *coefficient gets
// the term over the base power u^n, which must equal *basePower when that
// is set (else it is recorded there). 1 on success. A node that is not a
// product of at least two factors raises 156.
int CasRecSplitExponentialProduct(const CasNode* product, CasNode** coefficient, CasNode** basePower);

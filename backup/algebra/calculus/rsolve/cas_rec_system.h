#pragma once
// Coupled systems of two first-order recurrences
//   a_{n+1} = α·a_n + β·b_n + s1,  b_{n+1} = γ·a_n + δ·b_n + s2
// with coefficients free of n: the homogeneous system through the
// eigenvalues of its matrix, the affine one through its fixed point (or,
// when 1 is an eigenvalue, through the second-order recurrence of a).
//
// v and w are the values of a and b at index 0 (flag 1) or 1 (flag 0), a
// given value or the initial name. Every operation takes over its tree
// arguments; answers are {a_n = f, b_n = g} or an empty list.

#include "backup/algebra/kernel/nodes/cas_node.h"

inline constexpr int kRecRowHomogeneous = 7;  // p·a_n + q·b_n
inline constexpr int kRecRowAffine = 11;      // p·a_n + q·b_n + s, s not 0

// e: 0, 7 or 11 with (p, q, s).
int CasRecClassifySystemRow(CasNode* e, CasNode** p, CasNode** q, CasNode** s);
// β and γ must not be 0 (156 otherwise).
CasNode* CasRecSolveSystem(CasNode* alpha, CasNode* beta, CasNode* gamma, CasNode* delta, CasNode* v, CasNode* w,
                           int flag);
CasNode* CasRecSolveSystemAffine(CasNode* alpha, CasNode* beta, CasNode* gamma, CasNode* delta, CasNode* s1,
                                 CasNode* s2, CasNode* v, CasNode* w, int flag);

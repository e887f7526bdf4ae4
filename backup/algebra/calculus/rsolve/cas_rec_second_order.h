#pragma once
// Second-order recurrences a_{n+2} = e(a_{n+1}, a_n): linear ones with
// constant coefficients and a constant term, solved through the
// characteristic roots with the two free constants fitted to the values at
// the two given indices, and multiplicative ones K·a_{n+1}^B·a_n^C, solved
// through their logarithms. The linear solver also serves the systems.
//
// v and w are the values at indices 0 and 1 (flag 1) or 1 and 2 (flag 0);
// a value that was not given is the initial name itself and stays a
// symbol. Every operation takes over its tree arguments.

#include "backup/algebra/kernel/nodes/cas_node.h"

inline constexpr int kRecFormLinear2 = 6;          // a_{n+2} + P·a_{n+1} + Q·a_n + S = 0
inline constexpr int kRecFormMultiplicative2 = 10; // a_{n+2} = K·a_{n+1}^B·a_n^C

// e: 0, 6 (P, Q, S, already negated from e) or 10 (B, C, K).
int CasRecClassifySecondOrder(CasNode* e, CasNode** out1, CasNode** out2, CasNode** out3);
// {a_n = expression}.
CasNode* CasRecSolveLinear2(CasNode* p, CasNode* q, CasNode* s, CasNode* v, CasNode* w, int flag);
// {a_n = expression}, or an empty list: a zero value beside a given non-zero
// one, or a zero value beside a value that was not given (no single
// sequence then fits both indices).
CasNode* CasRecSolveMultiplicative2(CasNode* b, CasNode* c, CasNode* k, CasNode* v, CasNode* w, int flag);

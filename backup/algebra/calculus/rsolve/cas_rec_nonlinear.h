#pragma once
// First-order recurrences a_{n+1} = r whose right side is a product or a
// power: products linear in a_n (handed back as the linear forms 2 and 3),
// the fractional-linear map (α·a_n + β)/(γ·a_n + δ) and the power law
// k·a_n^m; and the power distribution rSolve applies to every right side
// before classifying it.
//
// Every operation takes over its tree arguments. Solvers answer
// {a_n = expression}, an empty list when the recurrence has no single
// closed form for the value, or the solver's error node.

#include "backup/algebra/kernel/nodes/cas_node.h"

inline constexpr int kRecFormFractionalLinear = 8;  // (α·a_n + β)/(γ·a_n + δ)
inline constexpr int kRecFormPowerLaw = 9;          // k·a_n^m

// A product r: 0, 2 (g), 3 (c, d), 8 (α, β, γ, δ) or 9 (m, k).
int CasRecClassifyProduct(CasNode* r, CasNode** out1, CasNode** out2, CasNode** out3, CasNode** out4);
// A power r: 0, 8 (γ, δ; α = 0 and β = 1 are the caller's) or 9 (m; k = 1).
int CasRecClassifyPower(CasNode* r, CasNode** out1, CasNode** out2);
// t = coefficient·a_n + rest with both parts free of a_n: 1, else 0.
int CasRecSplitLinear(CasNode* t, CasNode** coefficient, CasNode** rest);
// (c·t)^e, t being the only one of a_n and a_{n+1} in the base, as the raw
// product t^e·c^e when c = base/t is free of t, positive and not 1; tried
// on the tree, then on its operands (the first that qualifies).
CasNode* CasRecDistributePowers(CasNode* t);

CasNode* CasRecSolveFractionalLinear(CasNode* alpha, CasNode* beta, CasNode* gamma, CasNode* delta, CasNode* v,
                                     int flag);
CasNode* CasRecSolvePowerLaw(CasNode* m, CasNode* k, CasNode* v, int flag);

// A power with an n-dependent exponent over a fractional base moved to
// the other side of the quotient; 1 when the tree changed.
int CasRecNormalizeExponents(CasNode** tree);
// t·power with a power factor of t merged with it where the exponents allow.
CasNode* CasRecMergePowers(CasNode* t, CasNode* power);

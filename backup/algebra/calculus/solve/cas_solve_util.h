#pragma once
// Small helpers shared by the solver's files: lists, equations and dense
// coefficient vectors.

#include <vector>

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace solve {

// Coefficients, highest power first; the vector owns its trees.
using Dense = std::vector<CasNode*>;

void FreeDense(Dense& p);
// A coefficient list (kept) as a dense vector of copies.
Dense DenseFromList(const CasNode* list);
// The coefficient list of a dense vector (consumed).
CasNode* ListFromDense(Dense& p);
// a1*A + a0 as a coefficient list (both consumed).
CasNode* LinearList(CasNode* a1, CasNode* a0);

// An empty list node.
CasNode* NewList();
// left = right (both consumed), not evaluated.
CasNode* NewEquation(CasNode* left, CasNode* right);
// The operands of a list (consumed) detached one by one, in order.
std::vector<CasNode*> TakeElements(CasNode* list);
// A list over the trees (consumed).
CasNode* ListOf(const std::vector<CasNode*>& trees);

// 1 when the tree is the integer 0 or a number whose approximation lies
// within 10^-10 of 0 (both parts of a complex number). Only reads.
int ApproxIsZero(const CasNode* tree);

// Solutions x = v of a decimal command (list consumed): where v comes out
// as a + b·i with one part below 10^-11 of the other, that part is what
// approximating an exact root left behind, not a digit of it (the real
// root of x^3 = -π read as -1.4645918 + 9E-13·i), and v becomes the other
// part alone. Other entries stay as they are.
CasNode* WithoutPartNoise(CasNode* list);

}  // namespace solve

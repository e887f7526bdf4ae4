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

}  // namespace solve

#pragma once
// simplify: a fixed chain of rewriting passes (radicals, absolute values,
// square-free parts, powers of products and sums, logarithms, factorials),
// then alternative forms (trigonometric collection and expansion, rational
// normal form, factorisation, multiplying out) of which the smallest under
// one size measure is kept. The shorter pipelines serve solving, ref/rref
// and QR; the choice of the simplest form serves the coordinate
// conversions and the solvers.
//
// Every operation takes over its tree and returns an equivalent one; each
// alternative is computed on a copy and the loser freed at once. Errors
// raised inside a pass (Overflow, Break, 156) pass through.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Handler of simplify (opcode 65): 156 for a node of another opcode or an
// operand count other than 1.
CasNode* CasEvalSimplify(CasNode* node);
CasNode* CasSimplify(CasNode* tree);
CasNode* CasSimplifyLight(CasNode* tree);
CasNode* CasSimplifyMedium(CasNode* tree);
CasNode* CasChooseSimplestForm(CasNode* tree);

// The size measure: 1 per node, one more per extra term of a sum, with
// -x, (-1)^n, i and the constants pi and e counted as small as x.
int CasComplexityMeasure(const CasNode* tree);

using CasRewriteFn = CasNode* (*)(CasNode*);
// rewrite(copy of tree) replaces tree only when it measures strictly less
// than *best (which then takes its measure); a tie keeps tree.
CasNode* CasApplyIfSmaller(CasNode* tree, CasRewriteFn rewrite, int* best);
// The same with the real factoring in mode 0.
CasNode* CasFactorIfSmaller(CasNode* tree, int* best);

// sin(u)/cos(u) into tan(u) and its powers, sin(u)^2 + cos(u)^2 into 1,
// arcsin(u) + arccos(u) into pi/2, and the hyperbolic pair; bottom-up.
CasNode* CasTrigIdentityPass(CasNode* tree);

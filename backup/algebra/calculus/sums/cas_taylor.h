#pragma once
// The taylor command (opcode 37): taylor(expression, variable, order,
// point), the Taylor polynomial up to the order in powers of
// (variable - point), or of 1/variable at an infinite point. The series
// engine is asked first, successive derivatives second; when both decline
// the command stays unevaluated and final.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Handler of opcode 37; a node with fewer than three operands raises 156.
CasNode* CasEvalTaylor(CasNode* node);
// The two methods: the result tree, or the node itself when they decline
// (the node is never changed).
CasNode* CasTaylorBySeries(CasNode* node);
CasNode* CasTaylorByDerivatives(CasNode* node);
// 1 when the tree holds a power whose base is the integer or real 0.
int CasHasZeroBasePower(const CasNode* tree);
// 1 for sin(u) or cos(u), or a power of one with a non-zero integer
// exponent, or the product of two such, u the variable or an exact
// rational times it, in exact arithmetic: the square-free factoring in front
// of the series gives such a tree back as it is.
int CasIsSinCosMonomial(const CasNode* tree, const CasNode* variable);

#pragma once
// factor, rFactor and factorOut, and the real factoring that simplify
// uses: what is factored, over which numbers, and how the result is shown.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Handler of factor (opcode 62): mode 1 factors integers completely, mode 0
// only by the small primes.
CasNode* CasEvalFactor(CasNode* node, int mode);
// The dispatcher's entry: mode 1.
CasNode* CasEvalFactorCommand(CasNode* node);
// Handler of rFactor (opcode 80).
CasNode* CasEvalRFactor(CasNode* node);
// Handler of factorOut (opcode 201): factorOut(expression, factor).
CasNode* CasEvalFactorOut(CasNode* node);

// Linear and quadratic factors over the reals (complex linear factors in
// Complex mode) for an expression in one name; plain factor otherwise.
CasNode* CasRealFactor(CasNode* tree, int mode);
CasNode* CasRealFactorPart(CasNode* tree, int mode);
// Non-real factors multiplied in pairs back to real ones where possible.
CasNode* CasRegroupNonRealFactors(CasNode* tree);
// The linear factors of a sum in one name when they hold no radicals.
CasNode* CasTryLinearFactors(CasNode* tree);
// 1 when a power with a fractional exponent stands among the factors.
int CasHasRootInProduct(const CasNode* tree);

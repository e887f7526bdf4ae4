#pragma once
// The limit engine and the lim command (opcode 36: expression, variable,
// point[, direction]). Methods in a fixed order: substitution where the
// expression is continuous, the leading term of a series expansion, the
// same after variable -> variable^2, and the structural decomposition of
// cas_limit_structure.h. One-sided limits are computed separately and
// compared for a two-sided limit.
//
// Limit results inside the engine: a value, an infinity node, an error node
// (201 Undefined, 17 Non-Real Result), the Failed leaf or null (both mean
// undecided), and the internal verdict error node 199, which never leaves
// the engine. Every worker takes over expression, variable, point and
// direction. The depth counter bounds the recursion: from depth 7 on no
// further series retries or differentiation rounds are made.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Handler of opcode 36.
CasNode* CasEvalLim(CasNode* node);
// A lim node with at least three operands (fewer raise 156): the limit, an
// error node, or the node itself: unchanged when nothing decides, flagged
// final when the direction is not a plain number.
CasNode* CasLimit(CasNode* node);

// In Real mode, error node 17 when the limit would leave the real domain;
// otherwise CasLimitAt.
CasNode* CasLimitAtChecked(CasNode* expression, CasNode* variable, CasNode* point, CasNode* direction, int depth);
// The limit with direction 0 (both sides), or by the sign of a non-zero
// direction.
CasNode* CasLimitAt(CasNode* expression, CasNode* variable, CasNode* point, CasNode* direction, int depth);
// One attempt of all methods; mode 1 lets the structural method factor sums.
CasNode* CasLimitCore(CasNode* expression, CasNode* variable, CasNode* point, CasNode* direction, int depth,
                      int mode);
// The leading-term method: a value or the Failed leaf.
CasNode* CasLimitBySeries(CasNode* expression, CasNode* variable, CasNode* point, CasNode* direction);

// The rewriting before the methods: numerator and denominator divided by
// their dominant exponential (a power whose exponent holds the variable and
// whose base does not); every factorial of the variable replaced by
// Stirling's formula. Both take over the tree.
CasNode* CasDivideByDominantPower(CasNode* tree, const CasNode* variable);
CasNode* CasStirlingFactorials(CasNode* tree, const CasNode* variable);

// 1 when every node holding the variable is the variable, a sum, product,
// sin, cos, sinh, cosh, or a power with a positive constant base or a
// non-negative integer exponent, all operands passing. Only reads.
int CasIsContinuousIn(const CasNode* tree, const CasNode* variable, const CasNode* point);
// 1 in Real mode when an argument near the point leaves the real domain of
// a fractional power, ln, log, inverse sine, cosine, hyperbolic tangent or
// cosine. Only reads.
int CasLimitLeavesRealDomain(const CasNode* tree, const CasNode* variable, const CasNode* point,
                             const CasNode* direction);

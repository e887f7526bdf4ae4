#pragma once
// variance and stdDev of a list of expressions, exact and symbolic, from
// the mean: the divisor is n - 1 (sample) unless the second argument is 1
// (then n). stdDev is the square root of variance with the same arguments.
// In Assistant mode the formula is returned as written, unsimplified. In a
// decimal command, a list of plain numbers with a typed decimal among them
// is worked out on the exact values and rounded once.

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasEvalVariance(CasNode* node);
CasNode* CasEvalStdDev(CasNode* node);

#pragma once
// fMin and fMax (opcodes 199 and 200): the minimum or maximum of an
// expression in one variable on the real line or on an interval, with
// every point where it is attained, periodic families included. An exact
// method first (absolute values, poles, singular points, zeros of the
// derivative, the ends), the numeric extremum search as fallback.
//
// Answer: {MinValue = value, x = p1, x = p2, ...} (MaxValue for fMax); a
// list holding only the expression when no answer can be given.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Handlers of opcodes 199 and 200.
CasNode* CasEvalFMin(CasNode* node);
CasNode* CasEvalFMax(CasNode* node);
// One handler for both; isMin must match the opcode (else 156). The
// normal engine variant: the core's answer as it is.
CasNode* CasEvalFMinFMax(CasNode* node, int isMin);
// The name leaf MinValue (isMin set) or MaxValue.
CasNode* CasExtremumValueName(int isMin);
// The scratch name that stands for the integer parameter of a periodic
// family while it is tested: the name MinValue flagged final, so that no
// stored variable of that name is ever put in for it.
CasNode* CasNewScratchIndexName();

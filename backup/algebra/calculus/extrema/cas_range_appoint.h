#pragma once
// rangeAppoint (opcode 214): rangeAppoint(values, lower, upper) keeps the
// values, or the solutions name = value, that lie in the closed interval,
// and writes periodic solutions (values with an arbitrary integer constant)
// out as their members inside it. In-range values come first, ascending and
// without repeats, then the values that cannot be placed.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Handler of opcode 214 (exactly three operands, else 156).
CasNode* CasEvalRangeAppoint(CasNode* node);
// The integers between the solution at one bound and the one at the other
// (each a one-element list holding name = value; both taken over): a list
// of integers (empty when none, or when the arguments have another shape),
// the integer 0 when the two cannot be compared, or null for more than 99.
CasNode* CasIntegersBetween(CasNode* atLow, CasNode* atHigh);

#pragma once
// Statistics that rest on the order of a list: median, the first and third
// quartiles and mode, each of one list or of values with a frequency list
// (then computed on the (value, frequency) pairs without expanding them).
// Each handler consumes its node and returns the result; every failure is
// an error node or Undefined: 45 for an operand count other than 1 or 2,
// 43 for operands of the wrong kind, 9 for lists of unequal length, 16 for
// frequencies out of their domain and keys that are no numbers, 17 for a
// non-real argument in Real mode.

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasEvalMedian(CasNode* node);
CasNode* CasEvalQ1(CasNode* node);
CasNode* CasEvalQ3(CasNode* node);
CasNode* CasEvalMode(CasNode* node);

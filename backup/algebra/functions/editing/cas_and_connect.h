#pragma once
// andConnect (50): two relations joined into one condition. When both
// bound the same expression X (the only side with a variable in each),
// the logic operators combine them with X held as a placeholder, so that
// x > 1 and x < 3 become one condition on x; contradictions give No
// Solution and a condition that always holds X = X. Two inequalities that
// share a side are tested for consistency (a < b with b < a is No
// Solution). Otherwise the result is R1 and R2, flagged final. Consumes
// its node.

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasEvalAndConnect(CasNode* node);

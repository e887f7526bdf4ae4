#pragma once
// The larger and the smaller of two values, decided by the sign of the
// approximated difference of their values (an Assistant operand written
// 3-1 counts as 2 and is returned as written). Both arguments are consumed.

#include "backup/algebra/kernel/nodes/cas_node.h"

// a when a - b is a real not below zero or plus infinity (a tie keeps a),
// b when it is negative or minus infinity; otherwise a held max node (99)
// of the two, unsigned infinities, Undefined and error nodes among them
// replaced by the unsigned infinity.
CasNode* CasMax2(CasNode* a, CasNode* b);
// The same with the outcomes swapped (a tie gives b); held min node (102).
CasNode* CasMin2(CasNode* a, CasNode* b);

#pragma once
// absExpand (49): a relation with an absolute value abs(A) (or
// (A^2)^(1/2)) on one side and B on the other, resolved into relations on
// A by the sign of B: abs(A) = B with B > 0 gives A = B or A = -B, with
// B < 0 No Solution, and so on. Undecided signs and constant forms leave
// the relation as it is. The and/or result is flagged final. Consumes its
// node.

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasEvalAbsExpand(CasNode* node);

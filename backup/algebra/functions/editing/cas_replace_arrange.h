#pragma once
// replace (52): every name replaced by its stored value, chains of
// definitions followed to the end, and the result evaluated as written.
// arrange (51): in Assistant mode the operand put into the output term
// order; in Algebra mode it is already simplified and stays as it is.
// Both thread over lists and matrices and apply to both sides of a
// relation. Each handler consumes its node.

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasEvalReplace(CasNode* node);
CasNode* CasEvalArrange(CasNode* node);

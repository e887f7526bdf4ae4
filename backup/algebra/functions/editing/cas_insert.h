#pragma once
// insert (217): expression, operation code k (0 add, 1 subtract, 2
// multiply, 3 divide, 4 power), value: the operation applied to the
// expression, or to both sides of a relation with the operator the
// arithmetic of relations decides (a negative factor turns an inequality
// round). In Algebra mode the result is simplified; in Assistant mode it
// is written out and evaluated as written. Consumes its node.

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasEvalInsert(CasNode* node);

#pragma once
// seq (opcode 113): the list of an expression's values as a variable runs
// from start to end by a step (1 when not given). Consumes its node; every
// failure is an error node: 43 for operands of the wrong kind, 16 for a
// step of zero, one that points away from the end or that cannot be
// compared, and for a sequence without elements.

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasEvalSeq(CasNode* node);

#pragma once
// Handlers of the operator forms that the parser builds: negation (120),
// subtraction (121), division (122) and the square root (173) are rewritten
// into sums, products and powers and simplified at once.
//
// Each takes over its node (operands already evaluated) and returns the
// value; 156 when the node has the wrong opcode or operand count.

#include "backup/algebra/kernel/nodes/cas_node.h"

// -a as (-1) * a.
CasNode* CasEvalNegate(CasNode* node);
// a - b as a + (-1) * b.
CasNode* CasEvalSubtract(CasNode* node);
// a / b as a * b^(-1); a matrix divisor gives the error node 9.
CasNode* CasEvalDivide(CasNode* node);
// sqrt(a) as a^(1/2).
CasNode* CasEvalSqrt(CasNode* node);

#pragma once
// completeSqr (opcode 218): a quadratic polynomial in a variable in vertex
// form, a·(x + b/(2a))² + (4ac − b²)/(4a). In Assistant mode the form is
// built as written and flagged to keep its arrangement.
//
// Consumes its node. Error nodes: 45 for a wrong operand count, 43 for an
// expression that is no algebraic expression or a variable that is no
// name; anything but a polynomial of degree 2 in the variable comes back
// unchanged.

#include "backup/algebra/kernel/nodes/cas_node.h"

// The dispatcher calls it with evaluate = 1: the expression is evaluated
// before its coefficients are read.
CasNode* CasEvalCompleteSqr(CasNode* node, int evaluate);

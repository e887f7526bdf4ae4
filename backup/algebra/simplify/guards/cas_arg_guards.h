#pragma once
// Argument guards of the command handlers.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Guard of the arithmetic simplifiers: a string operand gives error node
// 43, a logic operator or truth value anywhere error node 2, error-node
// operands collapse into one. 1 when *slot now holds the finished result.
int CasCheckOperands(CasNode** slot);

// Guard of two-operand handlers: an equation operand threads the node over
// both sides. 1 when *slot now holds the finished result.
int CasCheckBinaryArgsEq(CasNode** slot);

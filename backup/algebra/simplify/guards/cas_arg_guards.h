#pragma once
// Argument guards of the command handlers. Each looks at the node in
// *slot: 1 when the slot now holds the finished result (an error, an error
// operand passed on, a threaded result), 0 when the handler goes on.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Guard of the arithmetic simplifiers: a string operand gives error node
// 43, a logic operator or truth value anywhere error node 2, error-node
// operands collapse into one.
int CasCheckOperands(CasNode** slot);

// Guard of two-operand handlers: an equation operand threads the node over
// both sides.
int CasCheckBinaryArgsEq(CasNode** slot);

// Guards of one-argument functions.
int CasCheckUnaryArg(CasNode** slot);
int CasCheckUnaryArgEq(CasNode** slot);
int CasCheckUnaryArgEqNe(CasNode** slot);

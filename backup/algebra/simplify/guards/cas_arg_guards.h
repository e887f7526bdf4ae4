#pragma once
// Argument guards of the command handlers. Each takes the handler's node
// slot and answers 1 when the slot now holds the finished result (an error
// node, a threaded result, a passed-on error), 0 when the handler goes on.

#include <cstdint>

#include "backup/algebra/kernel/nodes/cas_node.h"

// Guard of the arithmetic simplifiers: a string operand gives error node
// 43, a logic operator or truth value anywhere error node 2, error-node
// operands collapse into one.
int CasCheckOperands(CasNode** slot);

// Guard of two-operand handlers: an equation operand threads the node over
// both sides.
int CasCheckBinaryArgsEq(CasNode** slot);

// TRUE, FALSE or a true/false error node anywhere in the tree.
int CasHasTruthValue(const CasNode* tree);
// Guards of one-argument functions: strings, truth values, logic and error
// operands end the handler's work, lists and matrices are threaded; the Eq
// forms thread equations side by side (EqNe also <>) and refuse other
// relations with 43.
int CasCheckUnaryArg(CasNode** slot);
int CasCheckUnaryArgEq(CasNode** slot);
int CasCheckUnaryArgEqNe(CasNode** slot);
// f(g(y)) becomes y when the operand has the opcode of the inverse g.
int CasCheckUnaryArgInverse(CasNode** slot, std::uint8_t inverse);
int CasCheckUnaryArgInverseEqNe(CasNode** slot, std::uint8_t inverse);

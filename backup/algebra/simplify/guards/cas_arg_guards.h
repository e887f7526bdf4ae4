#pragma once
// Argument guards of one-argument command handlers: strings, truth values,
// logic and error operands end the handler's work, lists and matrices are
// threaded, equations handled side by side. Each guard takes the handler's
// node slot and answers 1 when the slot holds the finished result, 0 when
// the handler goes on.

#include <cstdint>

#include "backup/algebra/kernel/nodes/cas_node.h"

int CasHasTruthValue(const CasNode* tree);
int CasCheckUnaryArg(CasNode** slot);
int CasCheckUnaryArgEq(CasNode** slot);
int CasCheckUnaryArgEqNe(CasNode** slot);
// f(g(y)) becomes y when the operand has the opcode of the inverse g.
int CasCheckUnaryArgInverse(CasNode** slot, std::uint8_t inverse);
int CasCheckUnaryArgInverseEqNe(CasNode** slot, std::uint8_t inverse);

#pragma once
// Releasing the Inert (89) holds that stop evaluation. Both work in place
// and take over what they replace; 156 for inconsistent input.

#include <cstdint>

#include "backup/algebra/kernel/nodes/cas_node.h"

// Each outermost Inert is replaced by its operand, flagged re-evaluate (the
// Inert node is freed); other inner nodes are walked through their
// operands. Takes over the tree and returns it.
CasNode* CasReleaseHolds(CasNode* tree);
// Finds the first Inert, in pre-order, whose operand has the opcode, and
// replaces it by that operand. The calculus forms, the sum and product
// signs, with and the other held forms (90 to 92) are not entered. 1 when
// one was found.
int CasUnwrapInertOf(CasNode** slot, std::uint8_t opcode);

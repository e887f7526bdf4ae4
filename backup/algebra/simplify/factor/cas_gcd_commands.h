#pragma once
// The gcd and lcm commands: integers, fractions, reals, constants and
// polynomials in several variables, lists threaded element by element.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Handler of gcd (opcode 59); constant gcds are never negative.
CasNode* CasEvalGcd(CasNode* node);
// Handler of lcm (opcode 167).
CasNode* CasEvalLcm(CasNode* node);

#pragma once
// Greatest common divisors of expressions.

#include "backup/algebra/kernel/nodes/cas_node.h"

// gcd of two values for the commands (both consumed).
CasNode* CasGcdOfValues(CasNode* a, CasNode* b);

#pragma once
// factor, rFactor and factorOut, and the real factoring that simplify uses.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Handler of factor (opcode 62): mode 1 factors integers completely, mode 0
// only by the tabled primes.
CasNode* CasEvalFactor(CasNode* node, int mode);
CasNode* CasRealFactor(CasNode* tree, int mode);

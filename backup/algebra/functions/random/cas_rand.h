#pragma once
// rand (opcode 209) and randList (221): values of the engine's random
// generator, whose seed and state live in the memory store, so every
// drawing command shares one sequence. Each handler takes over its node.

#include "backup/algebra/kernel/nodes/cas_node.h"

// rand(): an exact rational in [0, 1). rand(a, b): an integer from a to b,
// both included; the bounds must be integers with a < b, b − a < 10^10 and
// both of magnitude below 10^10. The bounds are checked before anything is
// drawn.
CasNode* CasEvalRand(CasNode* node);
// randList(n [, a, b]): n values of rand() or rand(a, b), the first drawn
// first; n a positive integer (above 32767 raises 4).
CasNode* CasEvalRandList(CasNode* node);

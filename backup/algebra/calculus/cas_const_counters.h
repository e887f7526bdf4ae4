#pragma once
// Numbering of the arbitrary constants that solutions introduce: const(k),
// an arbitrary constant, and constn(k), an arbitrary integer, take their k
// from two counters that the engine sets to 1 before every service call,
// so the constants of each answer start at 1. k stays within 1 to 256:
// past 256 it folds back by 256. The counters live in the current engine's
// calculus state.

#include <cstdint>

#include "backup/algebra/kernel/nodes/cas_node.h"

std::int16_t CasGetConstCounter();
std::int16_t CasGetConstnCounter();
void CasSetConstCounter(std::int16_t value);
void CasSetConstnCounter(std::int16_t value);

// const(k), flagged final. k below 0 gives error node 16 (returned, not
// raised); k above 256 becomes k - 256.
CasNode* CasNewConstNode(std::int16_t k);
// const(counter), const(counter + 1), const(counter + 2); the counter does
// not move.
CasNode* CasNewConstAtCounter();
CasNode* CasNewConstAtCounterPlus1();
CasNode* CasNewConstAtCounterPlus2();
// constn(counter), flagged final and constant; a counter above 256 is
// folded and stored back, a negative one raises 16. The counter does not
// advance.
CasNode* CasNewConstnAtCounter();

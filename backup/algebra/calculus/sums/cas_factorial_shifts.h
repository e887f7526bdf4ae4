#pragma once
// Factorials of an expression shifted by a small integer written through
// the unshifted one: (y + n)! with an integer n, |n| < 16, becomes
// y!·(y+1)···(y+n) for n > 0 and y!/(y·(y-1)···(y+n+1)) for n < 0.
// Bottom-up; every other node is left; takes over the tree.

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasSplitFactorialShifts(CasNode* tree);

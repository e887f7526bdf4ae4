#pragma once
// re, im and the realness tests.

#include "backup/algebra/kernel/nodes/cas_node.h"

// 0 when the tree is surely real, 1 when it may be non-real. Only reads.
int CasMayBeNonReal(const CasNode* tree);

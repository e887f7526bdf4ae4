#pragma once
// Functions of square matrices.

#include "backup/algebra/kernel/nodes/cas_node.h"

// f(M) for a one-argument function f.
CasNode* CasMatrixFunction(CasNode* node);

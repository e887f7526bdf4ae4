#pragma once
// Real and imaginary parts of a tree; both take over the tree.

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasRealPart(CasNode* tree);
CasNode* CasImaginaryPart(CasNode* tree);

#pragma once
// The complex conjugate of a tree, as the part-taking walkers and conjg
// need it. Takes over the tree.

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasConjugateTree(CasNode* tree);

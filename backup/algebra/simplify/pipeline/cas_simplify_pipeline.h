#pragma once
// The simplify pipeline's entry points that other commands call. Each takes
// over its tree and returns the result.

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasSimplify(CasNode* tree);
CasNode* CasSimplifyMedium(CasNode* tree);

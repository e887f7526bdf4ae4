#pragma once
// Square-free factorisation.

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasFactorRationalSquareFree(CasNode* tree);

#pragma once
// Whether a tree is a plain number in disguise.

#include "backup/algebra/kernel/nodes/cas_node.h"

int CasIsNumericConstant(const CasNode* tree);

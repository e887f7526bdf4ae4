#pragma once
// Whether a tree is a number in disguise, and its approximate value.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Built only from numbers, pi, e and functions of them; read-only.
int CasIsNumericConstant(const CasNode* tree);
// 1 with a new tree in *value (the approximate value), or 0 with nothing
// allocated; the tree stays with the caller.
int CasTryNumericValue(const CasNode* tree, CasNode** value);

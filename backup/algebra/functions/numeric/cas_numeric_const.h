#pragma once
// Numeric-constant tests and values (only what callers need so far).

#include "backup/algebra/kernel/nodes/cas_node.h"

// 1 with the approximate value of a numeric-constant tree of at most 200
// nodes in *value (a new tree), else 0 with nothing allocated. The tree
// stays the caller's.
int CasTryNumericValue(const CasNode* tree, CasNode** value);
// 1 when the tree is built only from numbers and functions of numbers.
int CasIsNumericConstant(const CasNode* tree);

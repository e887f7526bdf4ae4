#pragma once
// The argument test of commands that take only algebraic expressions.

#include "backup/algebra/kernel/nodes/cas_node.h"

// 1 when the tree is a relation, No Solution or Identity, a list, a matrix
// or a string, holds a truth value, or contains and, or, not or xor
// anywhere; else 0. Only reads.
int CasIsNotAlgebraic(const CasNode* tree);

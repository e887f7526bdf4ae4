#pragma once
// Two services many solvers share: whether an expression is a polynomial in
// a variable, and the engine's temporary names "__0", "__1", ... that
// solvers use for their unknowns. Temporary names never take a stored
// value: a user variable of the same name cannot change a result.

#include <cstdint>

#include "backup/algebra/kernel/nodes/cas_node.h"

// 1 when the tree is a polynomial in the variable or free of it: the only
// atom of the tree that holds the variable is the variable itself. Neither
// argument is consumed.
int CasIsPolynomialIn(const CasNode* tree, const CasNode* variable);

// The name leaf "__n" (a minus sign before the digits when n < 0).
CasNode* CasNewIndexedTempName(std::int16_t n);

// 1 for a name leaf that CasNewIndexedTempName makes: two underscores, an
// optional minus sign and at least one digit.
int CasIsIndexedTempName(const CasNode* name);

#pragma once
// Checks the numeric back ends of calculus share before they run.

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

// A bound as a decimal real: a real leaf or a signed infinity.
bool CasNumericBound(const CasNode* tree, BcdReal* value);
// True when names other than the variable remain in the expression, so no
// numeric back end can evaluate it.
bool CasHoldsOtherNames(const CasNode* expression, const CasNode* variable);

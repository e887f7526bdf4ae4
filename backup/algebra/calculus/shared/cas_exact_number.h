#pragma once
// The exact value of a number leaf of the engine (an integer, a fraction of
// integers, or a decimal real taken digit for digit) as a rational, for the
// exact polynomial work. No engine state.

#include <optional>

#include "backup/algebra/calculus/shared/cas_exact_poly.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas::exact {

// Nothing for any other node (a name, pi, a complex number); throws
// ExactTooLarge for an integer leaf that holds no plain value.
std::optional<Rat> RationalOfLeaf(const CasNode* t);

}  // namespace cas::exact

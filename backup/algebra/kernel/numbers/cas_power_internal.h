#pragma once
// Internal to the power files.

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas::num {
// A number with every part a real leaf: integers and fractions become
// reals, a complex number gets real-leaf parts (kept as a complex node even
// when the imaginary part is 0). Takes the node over; error nodes pass.
CasNode* ApproximateNumber(CasNode* x);
}  // namespace cas::num

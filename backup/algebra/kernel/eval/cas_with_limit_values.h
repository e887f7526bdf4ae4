#pragma once
// A with that gives names of a limit's expression or point values: the
// values go into the limit before it is taken, as stored values would.
// Taken with the names free, the limit may answer for their generic values
// only (-∞×signum(a)), and a value put in afterwards makes that answer
// indeterminate where the limit has one (0 at a = 0).

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas {

// In the unevaluated with node: each name given a real numeric constant
// (see WithGivenRealConstants) is put into every limit of the body that
// does not bind it.
void WithValuesIntoLimits(CasNode* with);

}  // namespace cas

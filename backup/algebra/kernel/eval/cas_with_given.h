#pragma once
// The values a with gives to names, read from its unevaluated condition.

#include <vector>

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas {

struct WithGiven {
  const CasNode* name;
  const CasNode* value;
};

// Each name given a real numeric constant without names by an equation of
// the with's condition (alone, or in a list or an and); a name given two
// values is left out. The entries point into the with node.
std::vector<WithGiven> WithGivenRealConstants(const CasNode* with);

}  // namespace cas

#pragma once
// Numeric evaluation of a finished command result, as an approximate
// command shows it: numbers, pi and e become decimals and every node whose
// operands changed is dispatched again (so 1/3+x becomes 0.333...+x), while
// names, strings, error nodes and infinities are left as they are; a name is
// never looked up again. Approximate arithmetic is on while it runs and is
// put back as it was afterwards.
//
// Takes over the tree and returns the result; errors raise through the
// error frames (a missing handler of a changed node included).

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasApproximateResult(CasNode* tree);

#pragma once
// Numeric evaluation of a tree: every number becomes a real leaf (complex
// numbers get real-leaf parts), pi and e their decimal values, and each
// node is dispatched again over its approximated operands, so sums,
// products and powers of numbers fold into one decimal value.
//
// This is the numeric part only: it rewrites nothing symbolically. Takes
// over the tree and returns the result; errors raise through the error
// frames (a missing handler of an inner node included).

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasApproximate(CasNode* tree);

#pragma once
// tan and tanh rewritten as quotients: every tan(x) becomes
// sin(x)·cos(x)^(-1) and every tanh(x) sinh(x)·cosh(x)^(-1), bottom-up.
// Takes over the tree; a null tree raises 156.

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasTanToSinCos(CasNode* tree);

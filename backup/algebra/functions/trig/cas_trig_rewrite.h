#pragma once
// The tExpand and tCollect workers in the normal evaluation mode, as the
// simplifier uses them: each takes over a tree and returns an equivalent
// one. Until the trigonometric rewriting is built they return their
// argument as it is, which the simplifier's choice of the smallest form
// accepts (an unchanged candidate never wins).

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasTrigExpand(CasNode* tree);
CasNode* CasTrigCollect(CasNode* tree);

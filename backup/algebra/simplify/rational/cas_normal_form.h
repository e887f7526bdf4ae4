#pragma once
// Rational normal form.

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasNormalForm(CasNode* tree);

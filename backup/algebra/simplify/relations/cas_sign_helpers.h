#pragma once
// Sign helpers: a leading minus sign or an imaginary unit taken out of a
// tree.

#include "backup/algebra/kernel/nodes/cas_node.h"

// A tree that looks negative becomes the raw product (-1, -tree); others
// are returned unchanged. Takes over the tree.
CasNode* CasFactorOutMinusOne(CasNode* tree);
// 1 when the slot's purely imaginary tree b·i was replaced by b; else 0.
int CasDivideOutImaginaryUnit(CasNode** slot);

#pragma once
// The handlers of sin, cos and tan (opcodes 21 to 23), and their numeric
// steps on decimal reals. Radians only: in degree mode the command driver
// has already scaled the arguments. Each handler takes over its node.

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasEvalSin(CasNode* node);
CasNode* CasEvalCos(CasNode* node);
CasNode* CasEvalTan(CasNode* node);
// The real leaf with its value replaced by the function's, or an error
// node of the library's code; 156 for anything but a real leaf.
CasNode* CasSinOfReal(CasNode* leaf);
CasNode* CasCosOfReal(CasNode* leaf);
CasNode* CasTanOfReal(CasNode* leaf);

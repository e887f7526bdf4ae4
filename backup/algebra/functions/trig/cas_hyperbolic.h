#pragma once
// The handlers of sinh, cosh, tanh (opcodes 27 to 29) and their inverses
// (30 to 32), after the pattern of the trigonometric ones: matrix function,
// inverse shortcut and guard, special values, compositions with the
// inverse functions, complex expansion, decimal arguments, the trigonometric
// function of a purely imaginary argument, and the odd or even symmetry.
// Each handler takes over its node.

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasEvalSinh(CasNode* node);
CasNode* CasEvalCosh(CasNode* node);
CasNode* CasEvalTanh(CasNode* node);
CasNode* CasEvalArcSinh(CasNode* node);
CasNode* CasEvalArcCosh(CasNode* node);
CasNode* CasEvalArcTanh(CasNode* node);
// A real leaf with the function's value, or an error node.
CasNode* CasSinhOfReal(CasNode* leaf);
CasNode* CasCoshOfReal(CasNode* leaf);
CasNode* CasTanhOfReal(CasNode* leaf);
CasNode* CasArcSinhOfReal(CasNode* leaf);
// The inverse node whose argument is a real leaf: the value, a complex
// value off the real domain, an infinity, or an error node.
CasNode* CasArcCoshOfReal(CasNode* node);
CasNode* CasArcTanhOfReal(CasNode* node);

#pragma once
// The handlers of the inverse sine, cosine and tangent (opcodes 24 to 26):
// the real domain (Non-Real Result in Real mode), decimal arguments, a
// direct function of a numeric constant undone into the principal range,
// merged products of trigonometric functions, and exact values at the
// standard angles. Radians only. Each handler takes over its node.

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasEvalArcSin(CasNode* node);
CasNode* CasEvalArcCos(CasNode* node);
CasNode* CasEvalArcTan(CasNode* node);
// The inverse node whose argument is a real leaf: the value, a complex
// value beyond [-1, 1], or an error node.
CasNode* CasArcSinOfReal(CasNode* node);
CasNode* CasArcCosOfReal(CasNode* node);
// A real leaf with its arctangent.
CasNode* CasArcTanOfReal(CasNode* leaf);
// A real constant a brought into the principal range of arcsin / arccos /
// arctan; flag 1 when the value was reflected (see the handlers). a is kept.
CasNode* CasReduceForArcSin(const CasNode* a, int* flag);
CasNode* CasReduceForArcCos(const CasNode* a, int* flag);
CasNode* CasReduceForArcTan(const CasNode* a);
// sin·cos^-1 and its kin merged into one function; flag 1 when merged.
// Takes over the tree.
CasNode* CasMergeTrigPair(CasNode* tree, int* flag);

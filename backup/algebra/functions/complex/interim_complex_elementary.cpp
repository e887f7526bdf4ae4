// Interim bodies until the complex expansion lands: the function node is
// handed back as it is, never a guessed value.

#include "backup/algebra/functions/complex/cas_complex_elementary.h"

CasNode* CasComplexSin(CasNode* node) { return node; }
CasNode* CasComplexCos(CasNode* node) { return node; }
CasNode* CasComplexTan(CasNode* node) { return node; }
CasNode* CasComplexSinh(CasNode* node) { return node; }
CasNode* CasComplexCosh(CasNode* node) { return node; }
CasNode* CasComplexTanh(CasNode* node) { return node; }
CasNode* CasComplexArcSin(CasNode* node) { return node; }
CasNode* CasComplexArcCos(CasNode* node) { return node; }
CasNode* CasComplexArcTan(CasNode* node) { return node; }
CasNode* CasComplexArcSinh(CasNode* node) { return node; }
CasNode* CasComplexArcCosh(CasNode* node) { return node; }
CasNode* CasComplexArcTanh(CasNode* node) { return node; }

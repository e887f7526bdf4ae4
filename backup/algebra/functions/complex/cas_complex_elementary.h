#pragma once
// Complex expansion of the trigonometric and hyperbolic functions and
// their inverses: each takes over its function node and returns the value
// as a complex literal or form.

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasComplexSin(CasNode* node);
CasNode* CasComplexCos(CasNode* node);
CasNode* CasComplexTan(CasNode* node);
CasNode* CasComplexSinh(CasNode* node);
CasNode* CasComplexCosh(CasNode* node);
CasNode* CasComplexTanh(CasNode* node);
CasNode* CasComplexArcSin(CasNode* node);
CasNode* CasComplexArcCos(CasNode* node);
CasNode* CasComplexArcTan(CasNode* node);
CasNode* CasComplexArcSinh(CasNode* node);
CasNode* CasComplexArcCosh(CasNode* node);
CasNode* CasComplexArcTanh(CasNode* node);

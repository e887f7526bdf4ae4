#pragma once
// Complex expansion of the elementary functions: each rule takes a function
// node whose argument is already expanded and, when that argument is a
// complex literal or form x + iy (or a real value outside the function's
// real domain), gives the value split into real and imaginary parts;
// otherwise the node goes to its handler. The logarithm rules also serve
// ln and log directly, the inverse-function rules the trigonometric and
// hyperbolic handlers.
//
// Each takes over its node; internal error 156 for a complex part inside a
// form and for a complex argument whose imaginary part is zero where the
// rule needs one.

#include "backup/algebra/kernel/nodes/cas_node.h"

// e^z for an expanded exponent z: a form for a complex z, else e^z.
CasNode* CasComplexExp(CasNode* exponent);
CasNode* CasComplexLn(CasNode* lnNode);
CasNode* CasComplexLog(CasNode* logNode);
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

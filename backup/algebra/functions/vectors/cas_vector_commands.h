#pragma once
// The vector commands dotP (opcode 140), crossP (139), unitV (159) and
// angle (165). Vectors are one-row or one-column matrices; a vector written
// with polar angle marks is read back into rectangular form first (toRect).
// Failures are error nodes: 43 for what is no vector, 9 for shapes or
// lengths that do not match, 17 for non-real angle arguments in Real mode,
// 201 (Undefined) where a vector has no direction. Each handler takes over
// its node.

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasEvalDotP(CasNode* node);
CasNode* CasEvalCrossP(CasNode* node);
CasNode* CasEvalUnitV(CasNode* node);
CasNode* CasEvalAngle(CasNode* node);

#pragma once
// arg (opcode 17), the angle of a complex value in (-pi, pi], computed in
// radians and shown in degrees in Degree mode; and the real and imaginary
// part extractors that many handlers use.
//
// All take over their trees.

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasEvalArg(CasNode* node);
CasNode* CasRealPart(CasNode* tree);
CasNode* CasImaginaryPart(CasNode* tree);
// (pi/2)(1 - signum(x)): 0 for positive, pi for negative values.
CasNode* CasArgOfReal(CasNode* x);
// The angle of a non-zero number (zero raises 156).
CasNode* CasArgOfNumber(CasNode* number);
// A real constant angle brought into (-pi, pi]; a constant complex tree
// raises 156.
CasNode* CasReduceAngle(CasNode* angle);

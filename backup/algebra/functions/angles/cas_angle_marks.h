#pragma once
// Handlers of the angle marks. A unit mark (degree or radian, as written or
// inside an exponent) is removed and its value converted to the unit the
// angle mode expects; the polar angle mark stays in its vector until a
// coordinate conversion or a vector command reads it. Each handler takes
// over its node.

#include "backup/algebra/kernel/nodes/cas_node.h"

// Degree mark (opcode 184): x·π/180 in radian mode, x in degree mode.
CasNode* CasEvalDegreeMark(CasNode* node);
// Radian mark (185): x·180/π in degree mode, x in radian mode.
CasNode* CasEvalRadianMark(CasNode* node);
// The marks inside an exponent (186, 187): an angle there is always taken
// in radians, so 186 gives x·π/180 and 187 gives x in either mode.
CasNode* CasEvalExponentDegreeMark(CasNode* node);
CasNode* CasEvalExponentRadianMark(CasNode* node);
// Polar angle mark (188): the node unchanged.
CasNode* CasEvalPolarMark(CasNode* node);

#pragma once
// The commands built on the derivative engine: diff, tanLine (the tangent
// line y = f(a) + f'(a)·(x - a)), normal (the line through (a, f(a))
// perpendicular to it) and arcLen (the integral of the arc-length element).
// Each handler takes over its node, operands already evaluated, and
// returns the result; failures of the input are error nodes, a node of the
// wrong opcode or operand count raises 156.

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasEvalDiff(CasNode* node);
CasNode* CasEvalTanLine(CasNode* node);
CasNode* CasEvalNormal(CasNode* node);
CasNode* CasEvalArcLen(CasNode* node);

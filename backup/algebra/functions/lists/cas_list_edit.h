#pragma once
// List editing commands: subList, rotate, shift, newList and polyEval. Each
// handler consumes its node (operands already evaluated) and returns the
// result; every failure is an error node: 43 arguments of the wrong kind,
// 16 positions and counts out of their domain, 15 integers beyond ±32767,
// 17 non-real arguments of subList and shift in Real mode.

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasEvalSubList(CasNode* node);
CasNode* CasEvalRotate(CasNode* node);
CasNode* CasEvalShift(CasNode* node);
CasNode* CasEvalNewList(CasNode* node);
CasNode* CasEvalPolyEval(CasNode* node);

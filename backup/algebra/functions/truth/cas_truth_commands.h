#pragma once
// judge and piecewise: the truth of a relation or value asked by the user,
// and the value picked by a condition. Both decide through
// CasJudgeRelation. Each consumes its node.

#include "backup/algebra/kernel/nodes/cas_node.h"

// judge (opcode 202, one operand): error node 246 (true), 247 (false), 201
// (undecided) or the error the decision met; a list or matrix gives 43.
CasNode* CasEvalJudge(CasNode* node);
// piecewise (opcode 206: condition, first value, second value, optional
// third value): the first value when the condition holds, the second when
// it fails, and when it cannot be decided the last value; with three
// values, a condition on a stored Undefined gives Undefined.
CasNode* CasEvalPiecewise(CasNode* node);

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

// A relation whose sides, names aside, differ by a constant within 10^-9 of
// 0, though neither side holds one: 2.7182818284534 < e+k at k = 0 is
// decided exactly, while solving it for k, or rounding its sides, picks
// the side by the rounding of the gap. So is one with a side whose
// name-free terms cancel so (x+sqrt(3)-1.7320508075689 <> -1): the values
// put in may bring the sides that near.
bool CasIsNearTie(const CasNode* relation);

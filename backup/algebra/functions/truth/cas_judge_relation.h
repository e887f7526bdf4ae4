#pragma once
// The truth decision the logic operators and with ask of every operand: is
// the relation or value true (error node 246), false (247) or undefined
// (201), or must the operand stay as it is.
//
// Decided directly: truth values and error nodes, constants (true when not
// zero), relations whose sides differ by a value of known sign, and the
// const/constn case, where only identical sides decide. A relation left
// open is solved for its first name (x when it holds none) by the core of
// solve, without the numeric fallback: no solution is false, every value
// (x = x) true, one other solution comes back as its solution list, and
// several are joined by or (by and for <>) into one formula.
//
// Consumes the judge node (opcode 202, one operand) it is given; the
// answer is an error node (246, 247, 201 or another code) or a plain tree
// where nothing could be decided.

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasJudgeRelation(CasNode* judgeNode);
// CasJudgeRelation of a judge node around a copy of the tree; the tree is
// only read.
CasNode* CasJudgeCopyOf(const CasNode* tree);

#pragma once
// The truth decision the logic operators and with ask of every operand: is
// the relation or value true (error node 246), false (247) or undefined
// (201), or must the operand stay as it is.
//
// Decided here: truth values and error nodes, constants (true when not
// zero), relations whose sides differ by a constant of known sign, and the
// const/constn case, where only identical sides decide. A relation whose
// difference still holds a name is decided by solving it for its main
// variable; that step belongs to the judge command and goes through the
// dispatcher (a judge node), so until the judge exists it raises "No judge
// yet" instead of guessing.
//
// Consumes the judge node (opcode 202, one operand) it is given.

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasJudgeRelation(CasNode* judgeNode);
// CasJudgeRelation of a judge node around a copy of the tree; the tree is
// only read.
CasNode* CasJudgeCopyOf(const CasNode* tree);

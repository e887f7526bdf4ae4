#pragma once
// with (opcode 79, printed "|"): expr | condition. An equation x = v
// substitutes v for x. Any other relation on a variable (x > 0, x <= -1) is
// an assumption: passes remove abs, signum and arg of expressions whose
// sign follows from it, split logarithms and powers, decide re, im and
// conjg, and in Real mode an expression the condition makes non-real is
// error 17; a relation result is joined with the condition and becomes No
// Solution when the two contradict. Several conditions come as a list or
// joined with and.
//
// Sign facts are asked of the logic machinery (the condition and "u R 0"
// joined by and); relations holding names are decided by solving them.
//
// Everything here consumes the trees it is given, predicates apart (they
// only read).

#include <cstdint>
#include <vector>

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasEvalWith(CasNode* node);
CasNode* CasWithEquation(CasNode* expr, CasNode* equation);
CasNode* CasApplyCondition(CasNode* expr, CasNode* condition);
// The conditions of nested lists and and-nodes (taken over), in order.
void CasFlattenConditions(CasNode* condition, std::vector<CasNode*>& list);

// u R 0 follows from the condition, R one of < > <= >= (71 to 74).
int CasConditionImplies(const CasNode* u, const CasNode* condition, std::uint8_t relation);
int CasIsRealUnder(const CasNode* u, const CasNode* condition);
int CasMayBeComplexUnder(const CasNode* u, const CasNode* condition);
// a < b and a <= b as b - a > 0 and b - a >= 0, every other a R b as
// a - b R 0 (the relation is taken over).
CasNode* CasRelationToZeroForm(CasNode* relation);
int CasRelationsEquivalent(const CasNode* a, const CasNode* b);

// The innermost node of the opcode in pre-order (operands searched first);
// leaves, opcodes up to 11, the calculus forms, with and held nodes are
// not entered. Null when there is none. Pointers into the tree.
CasNode* CasFindInnermostOp(CasNode* tree, std::uint8_t opcode);
CasNode* CasFindPowerOfPower(CasNode* tree);
CasNode* CasFindLogNode(CasNode* tree);

// The rewriting passes; each takes over expr and returns it rewritten.
CasNode* CasConditionAbsSignumArg(CasNode* expr, const CasNode* condition, std::uint8_t function);
CasNode* CasConditionComplexParts(CasNode* expr, const CasNode* condition, std::uint8_t function);
CasNode* CasConditionPowerOfQuotient(CasNode* expr, const CasNode* condition);
CasNode* CasConditionZeroPower(CasNode* expr, const CasNode* condition);
CasNode* CasConditionPowers(CasNode* expr, const CasNode* condition, bool firstIteration);
CasNode* CasConditionLogPositive(CasNode* expr, const CasNode* condition);
CasNode* CasConditionLogNegative(CasNode* expr, const CasNode* condition);
CasNode* CasConditionRealCheck(CasNode* expr, const CasNode* condition);

#pragma once
// Argument guards of command handlers. A handler passes the slot of its own
// node to one guard first; the guard decides from the kinds of the operands
// alone whether the handler has anything to compute: arguments of the
// wrong kind become error nodes, error operands are passed on as the
// result, and list, matrix and relation arguments are threaded. The order
// of the tests is part of each guard's contract (a node may meet several).
//
// Every guard but CasHasTruthValue answers 1 when *slot now holds the
// finished result (the handler returns it at once) and 0 when the handler
// goes on with *slot, unchanged apart from, where stated, its constant
// flag. A replaced node is consumed. Errors are error nodes, never raised;
// only malformed nodes raise 156.
//
// Codes: 2 strings, truth values and logic where they make no sense; 43 a
// wrong kind (relations where none may stand, No Solution or Identity in a
// calculus command); 9, 16 and 201 from threading and matrix arithmetic.

#include <cstdint>

#include "backup/algebra/kernel/nodes/cas_node.h"

// 1 when the tree is or holds TRUE or FALSE, or an error node carrying 246
// or 247.
int CasHasTruthValue(const CasNode* tree);
// The test of CasCheckOperands: a logical operator anywhere outside calls,
// or a truth value anywhere (CasHasTruthValue), the condition of a
// piecewise apart.
bool CasHasLogicOrTruthValue(const CasNode* tree);

// Sums, products, powers and several editing and calculus commands: a
// string operand gives 43; logic or a truth value anywhere 2; then error
// operands collapse into one error node.
int CasCheckOperands(CasNode** slot);
// No Solution or Identity in the slot becomes error 43.
void CasRejectNoSolutionIdentity(CasNode** slot);
int CasCheckOperandsStrict(CasNode** slot);
int CasCollapseErrorsStrict(CasNode** slot);
// Some operand holds a held or calculus form: the node is flagged final
// (left unevaluated) and 1 returned.
int CasFreezeIfOperandInert(CasNode** slot);

// One-argument functions. The base guard: string, truth value, error
// operand, logic, list (threaded), matrix (mapped); otherwise the constant
// flag follows the argument's.
int CasCheckUnaryArg(CasNode** slot);
// ... and f(a = b) is f(a) = f(b); other relations give 43.
int CasCheckUnaryArgEq(CasNode** slot);
// ... and = and <> are both threaded; inequalities give 43.
int CasCheckUnaryArgEqNe(CasNode** slot);
// f(g(y)) with g of opcode op (f's inverse) is y; else the guard above.
int CasCheckUnaryArgInverse(CasNode** slot, std::uint8_t op);
int CasCheckUnaryArgInverseEqNe(CasNode** slot, std::uint8_t op);
// ... relations, No Solution and Identity give 43.
int CasCheckUnaryArgNoRel(CasNode** slot);
// ... every relation is threaded (f applied to both sides).
int CasCheckUnaryArgRel(CasNode** slot);
// getLeft and getRight: and, or and xor reach the handler.
int CasCheckUnaryArgSide(CasNode** slot);
// expand: no truth-value or logic test; relations are threaded.
int CasCheckExpandArg(CasNode** slot);

// Two-operand commands: a relation, No Solution or Identity operand gives
// 43, then CasCheckBinaryOperands.
int CasCheckBinaryArgs(CasNode** slot);
// Powers and commands with an equation: (a = b) op c is (a op c) = (b op c).
int CasCheckBinaryArgsEq(CasNode** slot);
// The core: strings, logic or truth values give 2; error operands
// collapse; lists are threaded pairwise; matrices go to matrix arithmetic.
int CasCheckBinaryOperands(CasNode** slot);

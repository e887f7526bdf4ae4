#pragma once
// Handlers of the relations = (70), <> (174) and the inequalities < > <=
// >= (71 to 74), and two relation utilities used across the engine.
//
// The handlers never turn a relation into a truth value: a relation that
// holds, or whose truth cannot be decided, stays as the relation node; one
// that is provably false becomes the error node No Solution (18). A chain
// a < b < c becomes the conjunction (a < b) and (b < c). Refusals are error
// nodes in place of the relation (2 Invalid Syntax, 16 Domain, 17 Non-Real
// Result, 43 Wrong Argument Type); none raises. Every handler consumes its
// node.

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasEvalEquation(CasNode* node);
CasNode* CasEvalNotEqual(CasNode* node);
CasNode* CasEvalInequality(CasNode* node);
// Error node 43 when either side is a list or a matrix, else null. The
// sides are only read.
CasNode* CasRejectListOperands(const CasNode* left, const CasNode* right);
// The same relation node with its sides exchanged and its operator
// mirrored (< and >, <= and >= swap); any other node becomes error 43.
CasNode* CasSwapRelationSides(CasNode* relation);
// = and <> become left - right (multiplied out and summed); lists and
// matrices element by element; anything else is returned unchanged.
CasNode* CasEquationToDifference(CasNode* tree);

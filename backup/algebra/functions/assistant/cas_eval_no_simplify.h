#pragma once
// The Assistant-mode evaluator: the expression keeps the shape the user
// wrote. 2×3 stays a product, 6/4 the fraction 6/4, x+x a sum of two terms,
// and names stay names. What still happens: relations inside sums,
// products and powers become one relation, lists are threaded element by
// element, matrix shapes are checked, a-b, a/b, -x, e^x and square roots are
// written in their basic forms, and explicit commands run.
//
// Every routine that takes a node consumes it and returns the result; data
// faults are error nodes, while 9 (dimensions), 43 (empty containers,
// matrices or strings where none may stand) and 156 (a malformed node) are
// raised through the error frames.

#include <cstdint>

#include "backup/algebra/kernel/nodes/cas_node.h"

// The evaluator; null gives null.
CasNode* CasEvalNoSimplify(CasNode* tree);
// The step by opcode, run after the operands have been evaluated.
CasNode* CasAssistStep(CasNode* node);
// The steps of products, sums and powers. With unwrap set, x^1 becomes x.
CasNode* CasAssistProduct(CasNode* node);
CasNode* CasAssistSum(CasNode* node);
CasNode* CasAssistPower(CasNode* node, int unwrap);

// A copy of the tree evaluated normally with Assistant mode off for the
// time; the tree stays the caller's.
CasNode* CasEvalInAlgebraMode(const CasNode* tree);

// 1 with the shape when the tree denotes a matrix (a literal, or sums,
// products, powers and functions of matrices), else 0 with both 0; raises
// 9 or 43 on shapes that do not fit together. Only reads the tree.
int CasMatrixValuedShape(const CasNode* tree, std::uint32_t* rows, std::uint32_t* cols);
// A tree holding a relation becomes error 43; otherwise the shape checks
// run and the tree comes back unchanged.
CasNode* CasCheckMatrixValued(CasNode* tree);

// f(c) for a one-operand node whose operand is a list or relation: c with
// every element (side) e replaced by the evaluation of f(e). An empty
// container raises 43.
CasNode* CasMapUnaryOverContainer(CasNode* node);
// A two-operand node one or both of whose operands have the opcode kind:
// the operation paired element by element (a lone operand is copied to
// every pairing); unequal counts raise 9, no elements 43.
CasNode* CasMapBinaryOverContainers(CasNode* node, std::uint8_t kind);
// The guard of one-operand functions: 1 when *slot holds the finished
// result, else 0 (the node takes its operand's constant flag).
int CasAssistUnaryGuard(CasNode** slot);

// The comparison of normally evaluated copies of a and b
// (CasCompareValues), and the sign of a normally evaluated copy of a
// (CasCompareWithZero); neither argument is consumed.
int CasCompareEvaluated(const CasNode* a, const CasNode* b);
int CasSignOfEvaluated(const CasNode* a);

// Whether the result is to be shown approximated: 1 after approx, 0 after
// the other commands that this evaluator runs in full.
int CasApproxDisplayFlag();
void CasSetApproxDisplayFlag(int on);

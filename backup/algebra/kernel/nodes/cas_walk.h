#pragma once
// Walkers over the operands of a node: map a function over them (with or
// without the evaluator's failure propagation), test predicates over a
// whole tree or one level, count nodes, and unwrap the held product and
// fixed forms.
//
// The mapping walkers replace operands in place: fn takes over the operand
// and returns its replacement. Consistency failures raise 156.

#include <cstdint>

#include "backup/algebra/kernel/nodes/cas_node.h"

using CasTreeFn = CasNode* (*)(CasNode*);
using CasTreeArgFn = CasNode* (*)(CasNode*, CasNode*);
using CasTreePred = int (*)(const CasNode*);

// The evaluator's operand walk: polls the break key; each operand in turn
// is replaced by fn(operand); the first new operand that carries a failure
// (CasFindRealError) replaces the whole node by a copy of it (the node is
// freed) and ends the walk. Null, leaves and operand-less nodes are left.
void CasMapOperands(CasNode** slot, CasTreeFn fn);
// Each operand that is not Inert (89) becomes fn(operand); no break poll,
// no failure check.
void CasMapOperandsSkipInert(CasNode* node, CasTreeFn fn);
// Polls the break key; each operand becomes fn(operand, a copy of arg);
// arg is freed at the end.
void CasMapOperandsWithCopy(CasNode* node, CasNode* arg, CasTreeArgFn fn);
// Each operand becomes fn(operand, arg); arg stays the caller's.
void CasMapOperandsWithArg(CasNode* node, CasNode* arg, CasTreeArgFn fn);
// The slot must hold a matrix with at least one row: each row goes through
// CasMapOperands with fn, row after row; the first row that then carries a
// failure replaces the whole matrix by a copy of that row.
void CasMapMatrixElements(CasNode** slot, CasTreeFn fn);

// 1 when pred holds for the tree or a descendant (pre-order); a call form
// is tested but not entered.
int CasTreeAnyNode(const CasNode* tree, CasTreePred pred);
// One level; a leaf is tested itself. All: null or operand-less gives 1.
int CasAnyOperand(const CasNode* node, CasTreePred pred);
int CasAllOperands(const CasNode* node, CasTreePred pred);
// Nodes in the tree (a leaf 1, null 0).
int CasCountNodes(const CasNode* tree);

// InertTimes (91) becomes a plain product, InertFixed (90) its operand;
// Inert (89) stays. Nothing is simplified.
CasNode* CasUnwrapInertForms(CasNode* tree);
// The same, with each product made from an InertTimes simplified and each
// operand released from an InertFixed dispatched at once.
CasNode* CasUnwrapInertFormsAndEval(CasNode* tree);

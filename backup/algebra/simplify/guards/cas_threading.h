#pragma once
// Threading of commands and operators over lists, relations and matrices:
// f({a, b}) is {f(a), f(b)}, f(a = b) is f(a) = f(b), a scalar function of
// a matrix is mapped element by element, and an operator between a list
// and a scalar is applied to every element. Sums, products and powers with
// a matrix follow matrix algebra instead; this code only routes them there.
//
// Each element node is built from the caller's own opcode and passed
// through the dispatcher, so every element meets the same handler and its
// guard again (a list of lists is handled level by level). Pairwise
// threading keeps the operand order (A op B, never B op A).
//
// Every routine consumes the node it is given and returns the result; the
// elements are built anew or moved, never shared. Data faults are error
// nodes (9 lengths differ, 43 an empty container, 16 a sum or product
// without operands); malformed calls raise 156.

#include <cstdint>

#include "backup/algebra/kernel/nodes/cas_node.h"

// f(c), c a list or relation: c with each operand e replaced by f(e)
// (CasMakeUnary), keeping c's opcode and flags.
CasNode* CasThreadOverOperands(CasNode* node);
// f(M): the matrix of f(M(i, j)); polar vectors are made rectangular first.
CasNode* CasMapOverMatrix(CasNode* node);
// A op B with A or B of opcode kind (7 or 70): elementwise op through the
// dispatcher; a scalar side is copied to every element.
CasNode* CasThreadPairwise(CasNode* node, std::uint8_t kind);
// A sum, product or power some of whose operands have opcode kind: the
// containers combined pairwise in their order, then the rest simplified
// and broadcast over the result.
CasNode* CasThreadNary(CasNode* node, std::uint8_t kind);
// The same for matrix operands (kind 129) through matrix arithmetic; the
// other operands, simplified first, go in front: 2·A·x·B is (2·x)·(A·B).
CasNode* CasThreadNaryOverMatrices(CasNode* node, std::uint8_t kind);
// A command with several arguments of which some are lists: one evaluated
// command per position, collected in a list.
CasNode* CasThreadOverLists(CasNode* node, std::uint8_t kind);
// A fresh copy of a matrix whose outer node and rows are new nodes of
// opcode op (constant flags recomputed); anything else is copied. The input
// stays the caller's.
CasNode* CasMatrixRebuild(const CasNode* matrix, std::uint8_t op);

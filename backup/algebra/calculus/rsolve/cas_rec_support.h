#pragma once
// Small tree helpers the recurrence methods share: answer lists, the index
// m (n or n - 1), evaluation at an index, containment tests. Each takes over
// the trees it is given unless its comment says it only reads.

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas::rec {

// The empty list: a method's "cannot solve".
CasNode* EmptyList();
// 1 for a list without operands.
bool IsEmptyList(const CasNode* tree);
// The equation left = right (both taken over), unevaluated.
CasNode* EquationNode(CasNode* left, CasNode* right);
// {a_n = value}: the one-sequence answer.
CasNode* AnswerA(CasNode* value);
// {a_n = f, b_n = g}: the system answer.
CasNode* AnswerAB(CasNode* f, CasNode* g);
// The right side of the first equation of an answer list; null when the
// tree is no list or its first element is no equation with the left side
// (only reads).
const CasNode* FirstRightSide(const CasNode* answer, const CasNode* left);

// n (flag 1) or n - 1 (flag 0).
CasNode* IndexM(int flag);
// Every n of the tree replaced by the replacement (only read), evaluated.
CasNode* ReplaceIndex(CasNode* tree, const CasNode* replacement);
// The tree at n = value.
CasNode* AtIndex(CasNode* tree, int value);
// Every old (only read) replaced by new (only read), evaluated.
CasNode* Replace(CasNode* tree, const CasNode* oldTree, const CasNode* newTree);

// Containment (only reads): a_n, a_{n+1}, b_n, n.
bool HasTerm(const CasNode* tree);
bool HasNext(const CasNode* tree);
bool HasTermB(const CasNode* tree);
bool HasIndex(const CasNode* tree);
// Some subtree equals the needle.
bool Contains(const CasNode* tree, const CasNode* needle);

// a/b, a*b, a+b, a-b, a^b: simplifying constructors, both taken over.
CasNode* DivNode(CasNode* a, CasNode* b);
CasNode* MulNode(CasNode* a, CasNode* b);
CasNode* AddNode(CasNode* a, CasNode* b);
CasNode* SubNode(CasNode* a, CasNode* b);
CasNode* PowNode(CasNode* a, CasNode* b);
CasNode* IntLeaf(int value);
CasNode* Copy(const CasNode* tree);

// Whether the tree (only read) simplifies to zero: structurally 0, or its
// difference put over a common denominator is 0.
bool IsZeroValue(const CasNode* tree);
// Whether two trees (only read) are equal or their difference is zero.
bool SameValue(const CasNode* a, const CasNode* b);

// The fixed inert form of a power (other trees as they are).
CasNode* FixPower(CasNode* tree);

}  // namespace cas::rec

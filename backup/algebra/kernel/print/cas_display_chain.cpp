// Double inequalities: "x<y and y<z" shown as x<y<z. Algebra mode keeps a
// relation as "terms > 0", so -y+z>0 is first read back as y<z when the
// two relations then share a side.

#include <utility>

#include "backup/algebra/kernel/print/cas_display.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"

namespace {

bool IsInequality(const CasNode* node) {
  return node != nullptr && node->opcode >= kOpLess && node->opcode <= kOpGreaterEqual && node->count == 2;
}

// -1 for < and <=, +1 for > and >=.
int Direction(const CasNode* relation) {
  return relation->opcode == kOpLess || relation->opcode == kOpLessEqual ? -1 : 1;
}

CasNode*& Left(CasNode* relation) { return relation->u.links.first; }
CasNode*& Right(CasNode* relation) { return relation->u.links.cells->operand; }

// Sides exchanged, operator turned round: y>x for x<y.
void Mirror(CasNode* relation) {
  std::swap(Left(relation), Right(relation));
  switch (relation->opcode) {
    case kOpLess: relation->opcode = kOpGreater; break;
    case kOpGreater: relation->opcode = kOpLess; break;
    case kOpLessEqual: relation->opcode = kOpGreaterEqual; break;
    default: relation->opcode = kOpLessEqual; break;
  }
}

// outer's left side (the shared term) gives way to inner.
CasNode* Nest(CasNode* inner, CasNode* outer) {
  CasFreeTree(Left(outer));
  Left(outer) = inner;
  return outer;
}

// The chained relation, or null when the two do not chain.
CasNode* Chain(CasNode* a, CasNode* b) {
  const int da = Direction(a), db = Direction(b);
  if (da == db) {
    if (da > 0) {
      Mirror(a);
      Mirror(b);
    }
    if (CasTreesEqual(Right(a), Left(b))) return Nest(a, b);
    if (CasTreesEqual(Right(b), Left(a))) return Nest(b, a);
    if (da > 0) {
      Mirror(a);
      Mirror(b);
    }
    return nullptr;
  }
  CasNode* first = da < 0 ? a : b;
  CasNode* second = da < 0 ? b : a;
  if (CasTreesEqual(Left(first), Left(second))) {
    Mirror(second);
    return Nest(second, first);
  }
  if (CasTreesEqual(Right(first), Right(second))) {
    Mirror(second);
    return Nest(first, second);
  }
  return nullptr;
}

bool IsZeroLeaf(const CasNode* node) { return CasIsZero(node) != 0; }

// p for -p (a negation, or -1 times p); null for any other term.
CasNode* NegatedTerm(CasNode* term) {
  if (term->opcode == kOpNegate && term->count == 1) return term->u.links.first;
  if (term->opcode == kOpProduct && term->count == 2 && CasIsMinusOne(term->u.links.first) != 0)
    return term->u.links.cells->operand;
  return nullptr;
}

// A copy of "-p+q rel 0" (or "0 rel -p+q", either term order) as "p rel' q"
// with the sides' order kept: -p+q>0 is p<q. Null for any other relation.
CasNode* SplitDifference(const CasNode* relation) {
  CasNode* copy = CasCopyTree(relation);
  if (IsZeroLeaf(Left(copy))) Mirror(copy);
  CasNode* sum = Left(copy);
  if (!IsZeroLeaf(Right(copy)) || sum->opcode != kOpSum || sum->count != 2) {
    CasFreeTree(copy);
    return nullptr;
  }
  CasNode* first = sum->u.links.first;
  CasNode* second = sum->u.links.cells->operand;
  CasNode* p = NegatedTerm(first);
  CasNode* q = second;
  if (p == nullptr || NegatedTerm(second) != nullptr) {
    p = NegatedTerm(second);
    q = first;
  }
  if (p == nullptr || NegatedTerm(q) != nullptr) {
    CasFreeTree(copy);
    return nullptr;
  }
  // -p+q rel 0 is q rel p, shown as p rel' q.
  CasNode* split = CasNewBinary(copy->opcode, CasCopyTree(q), CasCopyTree(p));
  CasFreeTree(copy);
  Mirror(split);
  return split;
}

// Both relations read back as differences and chained, or null.
CasNode* ChainDifferences(const CasNode* a, const CasNode* b) {
  CasNode* sa = SplitDifference(a);
  CasNode* sb = SplitDifference(b);
  if (sa != nullptr && sb != nullptr) {
    // The chain takes both relations in.
    if (CasNode* chained = Chain(sa, sb)) return chained;
  }
  CasFreeTree(sa);
  CasFreeTree(sb);
  return nullptr;
}

bool Chainable(const CasNode* node) {
  if (node->opcode != kOpAnd || node->count != 2) return false;
  const CasNode* a = node->u.links.first;
  const CasNode* b = node->u.links.cells->operand;
  if (!IsInequality(a) || !IsInequality(b)) return false;
  return !IsInequality(a->u.links.first) && !IsInequality(a->u.links.cells->operand) &&
         !IsInequality(b->u.links.first) && !IsInequality(b->u.links.cells->operand);
}

}  // namespace

CasNode* CasDisplayChainInequalities(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree) || tree->count == 0) return tree;
  cas::RecursionGuard guard;
  tree->u.links.first = CasDisplayChainInequalities(tree->u.links.first);
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    cell->operand = CasDisplayChainInequalities(cell->operand);
  if (!Chainable(tree)) return tree;
  if (CasDisplayAssist() == 0) {
    if (CasNode* chained = ChainDifferences(tree->u.links.first, tree->u.links.cells->operand)) {
      CasFreeTree(tree);
      return chained;
    }
  }
  CasNode* chained = Chain(tree->u.links.first, tree->u.links.cells->operand);
  if (chained == nullptr) return tree;
  CasFreeNodeShell(tree);
  return chained;
}

// Double inequalities: "x<y and y<z" shown as x<y<z.

#include <utility>

#include "backup/algebra/kernel/print/cas_display.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/engine/engine.h"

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
  CasNode* chained = Chain(tree->u.links.first, tree->u.links.cells->operand);
  if (chained == nullptr) return tree;
  CasFreeNodeShell(tree);
  return chained;
}

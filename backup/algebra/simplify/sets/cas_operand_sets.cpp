/*
 * Edits operand lists in place and builds sets on top of them. Operand 1 sits in the node itself
 * and the later ones in a chain of cells, which is why most operations treat the first operand
 * apart and must keep count in step by hand. Sorted insertion keeps the order that lookup,
 * intersection and cutting rely on to stop early; the unordered set operations scan the whole list
 * instead. Copying, joining, intersecting and cutting recompute the constant flag, while the pops
 * and CasInsertOperandAfter leave it as it was.
 */
#include "backup/algebra/simplify/sets/cas_operand_sets.h"

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/simplify/relations/cas_sign_helpers.h"

namespace {

void SetsRequire(bool ok) {
  if (!ok) CasRaiseError(kCasErrInternal);
}

// The links may be read only after this test, because a leaf keeps its value in the same place, u.
bool IsInner(const CasNode* node) { return node != nullptr && !CasIsLeaf(node); }

CasOperandCell* NewCell(CasNode* tree, CasOperandCell* next) {
  auto* cell = static_cast<CasOperandCell*>(CasAlloc(sizeof(CasOperandCell)));
  cell->operand = tree;
  cell->next = next;
  return cell;
}

std::int16_t ToShort(const CasNode* leaf, CasErrorCode tooLarge) {
  SetsRequire(leaf != nullptr && leaf->opcode == kOpInteger && leaf->u.integer != nullptr);
  // The test is on the magnitude, so -32768 is refused as well, although it would fit in 16 bits.
  if (BigCompareAbsUShort(leaf->u.integer, 32767) == 1) CasRaiseError(tooLarge);
  return BigToShort(leaf->u.integer);
}

}  // namespace

CasNode* CasEvalPercent(CasNode* node) {
  SetsRequire(node != nullptr && node->opcode == kOpPostfixPercent && node->count == 1 &&
          node->u.links.first != nullptr && node->u.links.cells == nullptr);
  CasNode* operand = node->u.links.first;
  // Frees just the shell; the operand lives on as the argument of the division, so 50% becomes
  // 50/100.
  CasFree(node);
  return CasDivideByHundred(operand);
}

CasNode* CasPopFirstOperand(CasNode* node) {
  SetsRequire(IsInner(node) && node->count > 0 && node->u.links.first != nullptr);
  CasNode* first = node->u.links.first;
  CasOperandCell* cell = node->u.links.cells;
  if (cell == nullptr) {
    node->u.links.first = nullptr;
  } else {
    // Operand 2 moves into the node and its cell is freed, so the remaining chain starts at
    // operand 3.
    node->u.links.first = cell->operand;
    node->u.links.cells = cell->next;
    CasFree(cell);
  }
  --node->count;
  return first;
}

CasNode* CasPopLastOperand(CasNode* node) {
  SetsRequire(IsInner(node) && node->count > 0 && node->u.links.first != nullptr);
  CasOperandCell* cell = node->u.links.cells;
  // Without cells the last operand is also the first, and the node is left empty with count 0.
  if (cell == nullptr) {
    CasNode* only = node->u.links.first;
    node->u.links.first = nullptr;
    node->count = 0;
    return only;
  }
  // link addresses the pointer that leads to the current cell, so the last cell can be cut off
  // without remembering the one before it.
  CasOperandCell** link = &node->u.links.cells;
  while ((*link)->next != nullptr) link = &(*link)->next;
  CasNode* last = (*link)->operand;
  CasFree(*link);
  *link = nullptr;
  --node->count;
  return last;
}

CasOperandCell* CasFirstOperandAndCells(CasNode* node, CasNode** first) {
  SetsRequire(IsInner(node) && first != nullptr);
  *first = node->u.links.first;
  return node->u.links.cells;
}

CasOperandCell* CasCellOperandAndNext(CasOperandCell* cell, CasNode** operand) {
  if (cell == nullptr) return nullptr;
  SetsRequire(operand != nullptr);
  *operand = cell->operand;
  return cell->next;
}

// Replaces and does not add: count stays as it is, so an empty node has to be filled through
// CasInsertOperandAfter.
void CasSetOperandAt(CasNode* node, CasOperandCell* cell, CasNode* tree) {
  SetsRequire(IsInner(node));
  if (cell == nullptr)
    node->u.links.first = tree;
  else
    cell->operand = tree;
}

CasOperandCell* CasInsertOperandAfter(CasNode* node, CasOperandCell* cell, CasNode* tree) {
  SetsRequire(IsInner(node) && tree != nullptr);
  if (node->count == 0) {
    // The head of an empty node's list is operand 1 itself.
    SetsRequire(cell == nullptr && node->u.links.first == nullptr);
    node->u.links.first = tree;
    node->count = 1;
    // There is no cell to return for operand 1. Passing this null back as the cell of the next
    // insertion puts that tree right behind operand 1, so repeated insertions still come out in
    // order.
    return nullptr;
  }
  CasOperandCell* added = nullptr;
  if (cell == nullptr) {
    added = NewCell(tree, node->u.links.cells);
    node->u.links.cells = added;
  } else {
    added = NewCell(tree, cell->next);
    cell->next = added;
  }
  ++node->count;
  return added;
}

CasNode* CasListHead(const CasNode* list, std::uint16_t n) {
  SetsRequire(list != nullptr && list->opcode == kOpList && list->count >= n);
  CasNode* head = CasNewNode(kOpList, 0);
  // Returns before operand 1 is read, since an empty list has none.
  if (n == 0) return head;
  head->u.links.first = CasCopyTree(list->u.links.first);
  head->count = 1;
  CasOperandCell** tail = &head->u.links.cells;
  const CasOperandCell* from = list->u.links.cells;
  for (std::uint16_t i = 1; i < n; ++i, from = from->next) {
    SetsRequire(from != nullptr);
    *tail = NewCell(CasCopyTree(from->operand), nullptr);
    tail = &(*tail)->next;
    ++head->count;
  }
  // The head can be constant when the full list is not: the first operand of (list 1 x) alone is.
  CasUpdateConstFlag(head);
  return head;
}

CasNode* CasListConcat(CasNode* a, CasNode* b) {
  SetsRequire(IsInner(a) && IsInner(b));
  if (a->count == 0) {
    // An empty node owns no operands, so freeing the shell is enough.
    CasFree(a);
    return b;
  }
  if (b->count == 0) {
    CasFree(b);
    return a;
  }
  CasOperandCell** tail = &a->u.links.cells;
  while (*tail != nullptr) tail = &(*tail)->next;
  // b's operand 1 needs a cell of its own; its other cells are reused.
  *tail = NewCell(b->u.links.first, b->u.links.cells);
  a->count = static_cast<std::uint16_t>(a->count + b->count);
  // Only b's shell goes; its operands and cells now belong to a. Joining (1 2) and (3 4) makes one
  // new cell for 3, which links to the old cell of 4.
  CasFree(b);
  CasUpdateConstFlag(a);
  return a;
}

// CasCompareTrees gives 0 for equal trees and 1 when its first argument is the greater. Inserting
// E into B, D, F passes D, meets the greater F, and links E behind D's cell.
CasNode* CasSortedSetInsert(CasNode* set, CasNode* tree) {
  SetsRequire(IsInner(set) && tree != nullptr);
  if (set->count == 0) {
    CasInsertOperandAfter(set, nullptr, tree);
    return set;
  }
  const int first = CasCompareTrees(set->u.links.first, tree);
  if (first == 0) {
    CasFreeTree(tree);
    return set;
  }
  if (first == 1) {
    CasPrependOperand(set, tree);
    return set;
  }
  // Null stands for operand 1, which has no cell; CasInsertOperandAfter reads it the same way.
  CasOperandCell* previous = nullptr;
  for (CasOperandCell* cell = set->u.links.cells; cell != nullptr; previous = cell, cell = cell->next) {
    const int order = CasCompareTrees(cell->operand, tree);
    if (order == 0) {
      CasFreeTree(tree);
      return set;
    }
    if (order == 1) {
      CasInsertOperandAfter(set, previous, tree);
      return set;
    }
  }
  // Reached when every element is smaller, so the tree becomes the last operand.
  CasInsertOperandAfter(set, previous, tree);
  return set;
}

int CasSortedSetHas(const CasNode* set, const CasNode* tree) {
  SetsRequire(IsInner(set) && tree != nullptr);
  for (const CasNode* element : cas::OperandsOf(set)) {
    const int order = CasCompareTrees(element, tree);
    if (order == 0) return 1;
    // Later elements are greater still, so the search can end. On an unsorted list this would miss
    // elements.
    if (order == 1) return 0;
  }
  return 0;
}

CasNode* CasSortedSetFirstCommon(const CasNode* a, const CasNode* b) {
  SetsRequire(IsInner(a) && IsInner(b));
  if (b->count == 0) return nullptr;
  for (const CasNode* element : cas::OperandsOf(a))
    if (CasSortedSetHas(b, element)) return CasCopyTree(element);
  return nullptr;
}

CasNode* CasSortedSetIntersect(CasNode* a, CasNode* b) {
  SetsRequire(IsInner(a) && IsInner(b));
  // An empty input is itself the result and is handed back, so the node returned here keeps its
  // own opcode.
  if (a->count == 0) {
    CasFreeTree(b);
    return a;
  }
  if (b->count == 0) {
    CasFreeTree(a);
    return b;
  }
  CasNode* common = CasNewNode(kOpList, 0);
  for (const CasNode* element : cas::OperandsOf(a))
    if (CasSortedSetHas(b, element)) CasAppendOperand(common, CasCopyTree(element));
  // The common elements were copied, so both inputs can be freed whole.
  CasFreeTree(a);
  CasFreeTree(b);
  CasUpdateConstFlag(common);
  return common;
}

CasNode* CasSortedSetKeepUpTo(CasNode* set, CasNode* bound) {
  SetsRequire(IsInner(set) && bound != nullptr);
  if (set->count == 0) {
    CasFreeTree(bound);
    return set;
  }
  // If even the first element exceeds the bound nothing is kept, and the result is a fresh list
  // whatever opcode the set had.
  if (CasCompareTrees(set->u.links.first, bound) == 1) {
    CasFreeTree(set);
    CasFreeTree(bound);
    return CasNewNode(kOpList, 0);
  }
  std::uint16_t kept = 1;
  CasOperandCell** link = &set->u.links.cells;
  // An element equal to the bound stays. With A, C, E and bound D the loop stops at E with kept at
  // 2.
  while (*link != nullptr && CasCompareTrees((*link)->operand, bound) != 1) {
    link = &(*link)->next;
    ++kept;
  }
  CasOperandCell* cut = *link;
  *link = nullptr;
  set->count = kept;
  while (cut != nullptr) {
    CasOperandCell* next = cut->next;
    CasFreeTree(cut->operand);
    CasFree(cut);
    cut = next;
  }
  CasFreeTree(bound);
  CasUpdateConstFlag(set);
  return set;
}

CasNode* CasSetAddUnique(CasNode* node, CasNode* tree) {
  SetsRequire(IsInner(node) && tree != nullptr);
  // The operands are in no order, so a duplicate can be ruled out only after comparing with all of
  // them.
  for (const CasNode* element : cas::OperandsOf(node)) {
    if (CasCompareTrees(element, tree) == 0) {
      CasFreeTree(tree);
      return node;
    }
  }
  if (node->count == 0) {
    node->u.links.first = tree;
    node->count = 1;
    return node;
  }
  CasOperandCell** tail = &node->u.links.cells;
  while (*tail != nullptr) tail = &(*tail)->next;
  *tail = NewCell(tree, nullptr);
  ++node->count;
  return node;
}

CasNode* CasSetUnion(CasNode* a, CasNode* b) {
  SetsRequire(IsInner(a) && IsInner(b));
  // Tested before a is looked at, so two empty sets raise too.
  if (b->count == 0 || b->u.links.first == nullptr) CasRaiseError(kCasErrInternal);
  if (a->count == 0) {
    CasFreeTree(a);
    return b;
  }
  CasNode* first = b->u.links.first;
  CasOperandCell* cells = b->u.links.cells;
  // Operand 1 and the chain were saved above; from here each operand is either linked into a or
  // freed as a duplicate by CasSetAddUnique.
  CasFree(b);
  CasSetAddUnique(a, first);
  while (cells != nullptr) {
    CasOperandCell* next = cells->next;
    CasNode* operand = cells->operand;
    CasFree(cells);
    CasSetAddUnique(a, operand);
    cells = next;
  }
  return a;
}

std::int16_t CasIntegerToShort(const CasNode* leaf) { return ToShort(leaf, kCasErrOverflow); }
std::int16_t CasIntegerToCount(const CasNode* leaf) { return ToShort(leaf, kCasErrMemory); }

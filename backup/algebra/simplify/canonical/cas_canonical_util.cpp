/*
 * Converts operand lists between their stored form, a first link inside the node plus a chain of
 * cells, and plain vectors, and tests numbers for exact arithmetic. Reading a list leaves the node
 * whole. Taking one frees the node or its cells and hands the operand trees to the caller, who
 * then wraps them in a new node or chain, or frees them. The pair and divisor tests also depend on
 * the decimal command state, so the same operands can give a different answer when it changes.
 */
#include "backup/algebra/simplify/canonical/cas_canonical_util.h"

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"

namespace cas::canon {

bool IsIntegerOne(const CasNode* x) { return x != nullptr && CasIsSmallInt(x, 1) != 0; }
bool IsIntegerZero(const CasNode* x) { return x != nullptr && CasIsSmallInt(x, 0) != 0; }
bool IsIntegerMinusOne(const CasNode* x) { return x != nullptr && CasIsNegSmallInt(x, 1) != 0; }

// An error outranks an infinity, and an infinity outranks the rest. When both sides have the
// winning kind, b is returned; when neither is special, a is. Nothing is freed, so the caller
// still owns the loser.
CasNode* DominantNumber(CasNode* a, CasNode* b) {
  if (a->opcode == kOpError || b->opcode == kOpError) return b->opcode == kOpError ? b : a;
  if (a->opcode == kOpInfinity || b->opcode == kOpInfinity) return b->opcode == kOpInfinity ? b : a;
  return a;
}

std::vector<CasNode*> Operands(const CasNode* node) {
  std::vector<CasNode*> out;
  if (node == nullptr || CasIsLeaf(node)) return out;
  out.reserve(node->count);  // a hint only: the cells decide
  if (node->u.links.first != nullptr) out.push_back(node->u.links.first);
  for (const CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
    out.push_back(cell->operand);
  return out;
}

std::vector<CasNode*> TakeOperands(CasNode* node) {
  // The operand pointers are copied out first because the cells holding them go with the shell.
  // The node must be a compound one, since its links are followed.
  std::vector<CasNode*> out = Operands(node);
  FreeShell(node);
  return out;
}

CasNode* BuildNode(std::uint8_t opcode, const std::vector<CasNode*>& operands) {
  if (operands.empty()) CasRaiseError(kCasErrInternal);
  CasNode* node = CasNewNodeOver(opcode, operands);
  CasUpdateConstFlag(node);
  return node;
}

// Frees the node and its cells but not the operand trees, which must already be held elsewhere or
// they leak.
void FreeShell(CasNode* node) {
  for (CasOperandCell* cell = node->u.links.cells; cell != nullptr;) {
    CasOperandCell* next = cell->next;
    CasFree(cell);
    cell = next;
  }
  CasFree(node);
}

bool IsExactRationalPair(const CasNode* x, const CasNode* y) {
  const auto exact = [](const CasNode* v) {
    return v != nullptr && (v->opcode == kOpInteger || v->opcode == kOpFraction);
  };
  // An integer result keeps its first operand's node, flags and all.
  return exact(x) && exact(y) && x->flags == y->flags && x->spare == y->spare && !CasDecimalCommand();
}

namespace {

bool IsExactRationalNode(const CasNode* v) {
  return v != nullptr && (v->opcode == kOpInteger || v->opcode == kOpFraction);
}

bool IsExactComplexNode(const CasNode* v) {
  return v != nullptr && v->opcode == kOpComplex && v->count == 2 && v->u.links.cells != nullptr &&
         v->u.links.cells->next == nullptr && IsExactRationalNode(v->u.links.first) &&
         IsExactRationalNode(v->u.links.cells->operand);
}

}  // namespace

// At least one side must be complex: 2 with 3+i passes, while 2 with 3 is left to
// IsExactRationalPair.
bool IsExactComplexPair(const CasNode* x, const CasNode* y) {
  const bool cx = IsExactComplexNode(x);
  const bool cy = IsExactComplexNode(y);
  return (cx || cy) && (cx || IsExactRationalNode(x)) && (cy || IsExactRationalNode(y)) && !CasDecimalCommand();
}

bool IsPlainExactDivisor(const CasNode* x) {
  if (!IsExactRationalNode(x) && !IsExactComplexNode(x)) return false;
  return !CasIsZero(x) && !IsIntegerOne(x) && CasIsMinusOne(x) == 0 && !CasDecimalCommand();
}

// On false the node is untouched and the outputs are not set; on true the node is gone and the
// caller owns both operands.
bool TakeTwoExactRationals(CasNode* node, CasNode** a, CasNode** b) {
  const CasOperandCell* cell = node->u.links.cells;
  if (node->count != 2 || cell == nullptr || cell->next != nullptr) return false;
  if (!IsExactRationalPair(node->u.links.first, cell->operand)) return false;
  *a = node->u.links.first;
  *b = cell->operand;
  FreeShell(node);
  return true;
}

std::vector<CasNode*> TakeCells(CasOperandCell* cells) {
  std::vector<CasNode*> out;
  while (cells != nullptr) {
    CasOperandCell* next = cells->next;
    out.push_back(cells->operand);
    CasFree(cells);
    cells = next;
  }
  return out;
}

CasOperandCell* CellsOver(const std::vector<CasNode*>& trees) {
  CasOperandCell* head = nullptr;
  // The tail points at the link to fill next, so cells keep the vector's order and an empty vector
  // gives a null chain.
  CasOperandCell** tail = &head;
  for (CasNode* tree : trees) {
    auto* cell = static_cast<CasOperandCell*>(CasAlloc(sizeof(CasOperandCell)));
    cell->operand = tree;
    cell->next = nullptr;
    *tail = cell;
    tail = &cell->next;
  }
  return head;
}

void FreeAll(const std::vector<CasNode*>& trees) {
  for (CasNode* tree : trees) CasFreeTree(tree);
}

CasNode* SecondOf(const CasNode* node) {
  if (node == nullptr || CasIsLeaf(node) || node->u.links.cells == nullptr || node->u.links.cells->operand == nullptr)
    CasRaiseError(kCasErrInternal);
  return node->u.links.cells->operand;
}

bool SmallIntegerValue(const CasNode* x, long long* value) {
  if (x == nullptr || x->opcode != kOpInteger || BigIsSpecial(x->u.integer)) return false;
  const std::uint8_t length = BigLength(x->u.integer);
  // Three base-256 digits at most, so the magnitude stays within 16777215. Digits are stored
  // lowest first: 1, 2 reads as 2 * 256 + 1 = 513.
  if (length > 3) return false;
  long long v = 0;
  for (int i = length - 1; i >= 0; --i) v = v * 256 + BigMagnitude(x->u.integer)[i];
  *value = BigIsNegative(x->u.integer) ? -v : v;
  return true;
}

bool IsOddInteger(const CasNode* x) {
  return x != nullptr && x->opcode == kOpInteger && !BigIsSpecial(x->u.integer) &&
         (BigMagnitude(x->u.integer)[0] & 1) != 0;
}

// Needs at least one term. The opcode matters just for the temporary node of the longer route.
void SortInTermOrder(std::vector<CasNode*>& terms, std::uint8_t opcode) {
  const auto follows = [](const CasNode* a, const CasNode* b) { return CasCompareTerms(a, b) == 1; };
  std::size_t sorted = 1;
  while (sorted < terms.size() && !follows(terms[sorted - 1], terms[sorted])) ++sorted;
  // One or two terms after the ordered prefix are inserted by binary search; three or more go
  // through the node sort.
  if (terms.size() - sorted > 2) {
    CasNode* node = BuildNode(opcode, terms);
    CasSortOperands(node, 1, CasCompareTerms);
    terms = TakeOperands(node);
    return;
  }
  // Each later term goes before the first placed term it does not follow.
  for (std::size_t i = sorted; i < terms.size(); ++i) {
    CasNode* term = terms[i];
    std::size_t low = 0;
    std::size_t high = i;
    while (low < high) {
      const std::size_t middle = (low + high) / 2;
      if (follows(term, terms[middle]))
        low = middle + 1;
      else
        high = middle;
    }
    // Erasing first is harmless to the target position, as low never exceeds i. With order A, B,
    // C, the list A, C, B gives low = 1 for B.
    terms.erase(terms.begin() + static_cast<std::ptrdiff_t>(i));
    terms.insert(terms.begin() + static_cast<std::ptrdiff_t>(low), term);
  }
}

}  // namespace cas::canon

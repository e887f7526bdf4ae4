/*
 * Searches expression trees for opcodes or for equal subtrees, tests whether a tree is rational in
 * given variables, and collects the atoms that hold names. The searches rest on AnyOperand, which
 * applies a test to a node's direct operands, and on recursive helpers that differ in where they
 * stop descending: at leaves, or at nodes other than sums, products and powers. They only read
 * their trees and stop at the first hit. CasCollectNameAtoms is the exception in that it builds a
 * new list, which the caller owns.
 */
#include "backup/algebra/kernel/nodes/cas_search.h"

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_arith.h"

namespace {

// Visits the first operand and then the cells, and stops at the first success. The node must be
// non-null and no leaf, so callers check that first. A null first operand is skipped, while cell
// operands go to the test as they are.
template <class Test>
bool AnyOperand(const CasNode* node, Test test) {
  if (node->u.links.first != nullptr && test(node->u.links.first)) return true;
  for (const CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
    if (test(cell->operand)) return true;
  return false;
}

template <class Match>
bool HasOpcodeWhere(const CasNode* tree, Match match) {
  if (tree == nullptr) return false;
  if (match(tree->opcode)) return true;
  // The opcode is matched before this stop, so leaves, pi and e can be found themselves; there is
  // just nothing to search below them.
  if (CasIsLeaf(tree) || tree->opcode == kOpPi || tree->opcode == kOpE) return false;
  cas::RecursionGuard guard;
  return AnyOperand(tree, [&](const CasNode* operand) { return HasOpcodeWhere(operand, match); });
}

// Compares the needle with whole nodes at every level. A needle a+b is found where a+b is a node
// of its own, not as two of the terms in one longer sum.
bool Contains(const CasNode* needle, const CasNode* tree) {
  if (tree == nullptr) return false;
  if (CasTreesEqual(needle, tree)) return true;
  if (CasIsLeaf(tree)) return false;
  cas::RecursionGuard guard;
  return AnyOperand(tree, [&](const CasNode* operand) { return Contains(needle, operand); });
}

// Descends only through sums, products and powers: x is found in 2*x^3 but not in sin(x), unless
// the needle is sin(x) itself.
bool TermsContain(const CasNode* needle, const CasNode* tree) {
  if (tree == nullptr) return false;
  if (CasTreesEqual(needle, tree)) return true;
  if (tree->opcode != kOpSum && tree->opcode != kOpProduct && tree->opcode != kOpPower) return false;
  cas::RecursionGuard guard;
  return AnyOperand(tree, [&](const CasNode* operand) { return TermsContain(needle, operand); });
}

void NeedList(const CasNode* list) {
  // A leaf has no operands to walk, so it is refused here before AnyOperand reads its links. A
  // list node without elements passes.
  if (list == nullptr || CasIsLeaf(list)) CasRaiseError(kCasErrInternal);
}

bool ContainsAnyOf(const CasNode* list, const CasNode* tree) {
  return AnyOperand(list, [&](const CasNode* element) { return Contains(element, tree); });
}

bool IsIntegerLeaf(const CasNode* x) { return x != nullptr && x->opcode == kOpInteger; }

bool RationalIn(const CasNode* tree, const CasNode* variables) {
  if (tree == nullptr) return true;
  cas::RecursionGuard guard;
  // True when no variable occurs anywhere in x. The variables are either one name or a list of
  // them, and both forms are handled here.
  auto freeOf = [&](const CasNode* x) {
    return variables->opcode == kOpList ? !ContainsAnyOf(variables, x) : !Contains(variables, x);
  };
  switch (tree->opcode) {
    case kOpSum:
    case kOpProduct:
      // Says "every operand is rational" as "no operand fails", which lets AnyOperand stop at the
      // first failure.
      return !AnyOperand(tree, [&](const CasNode* operand) { return !RationalIn(operand, variables); });
    case kOpPower: {
      const CasNode* base = tree->u.links.first;
      const CasNode* exponent = tree->u.links.cells != nullptr ? tree->u.links.cells->operand : nullptr;
      // Negative integer exponents are allowed too, so x^(-2) is rational in x. With any other
      // exponent the power must be free of the variables: for x, a^(1/2) passes and 2^x fails.
      if (IsIntegerLeaf(exponent) && RationalIn(base, variables)) return true;
      return freeOf(tree);
    }
    default:
      break;
  }
  // Any other node passes if it is one of the variables or contains none of them: for x, sin(a) is
  // accepted as a constant and sin(x) is not.
  if (variables->opcode == kOpList) {
    if (AnyOperand(variables, [&](const CasNode* v) { return CasTreesEqual(v, tree) != 0; })) return true;
  } else if (CasTreesEqual(variables, tree)) {
    return true;
  }
  return freeOf(tree);
}

}  // namespace

int CasTreeHasOpcode(const CasNode* tree, std::uint8_t opcode) {
  return HasOpcodeWhere(tree, [&](std::uint8_t op) { return op == opcode; }) ? 1 : 0;
}

int CasTreeHasOpcodePair(const CasNode* tree, std::uint8_t a, std::uint8_t b) {
  return HasOpcodeWhere(tree, [&](std::uint8_t op) { return op == a || op == b; }) ? 1 : 0;
}

int CasTreeHasOpcodeTriple(const CasNode* tree, std::uint8_t a, std::uint8_t b, std::uint8_t c) {
  return HasOpcodeWhere(tree, [&](std::uint8_t op) { return op == a || op == b || op == c; }) ? 1 : 0;
}

int CasTreeContains(const CasNode* needle, const CasNode* tree) { return Contains(needle, tree) ? 1 : 0; }
int CasTreeContains2(const CasNode* needle, const CasNode* tree) { return Contains(needle, tree) ? 1 : 0; }
int CasTermsContain(const CasNode* needle, const CasNode* tree) { return TermsContain(needle, tree) ? 1 : 0; }

int CasFactorsHaveOpcode(const CasNode* tree, std::uint8_t opcode) {
  if (tree == nullptr) return 0;
  if (tree->opcode == opcode) return 1;
  cas::RecursionGuard guard;
  if (tree->opcode == kOpSum || tree->opcode == kOpProduct)
    return AnyOperand(tree, [&](const CasNode* operand) { return CasFactorsHaveOpcode(operand, opcode) != 0; }) ? 1 : 0;
  // Only the base of a power is searched; an opcode that occurs just in the exponent is not
  // reported.
  if (tree->opcode == kOpPower) return CasFactorsHaveOpcode(tree->u.links.first, opcode);
  return 0;
}

int CasHasOperandEqual(const CasNode* needle, const CasNode* node) {
  if (node == nullptr || CasIsLeaf(node)) return 0;
  return AnyOperand(node, [&](const CasNode* operand) { return CasTreesEqual(needle, operand) != 0; }) ? 1 : 0;
}

int CasHasOperandOpcode(const CasNode* node, std::uint8_t opcode) {
  if (node == nullptr || CasIsLeaf(node)) return 0;
  return AnyOperand(node, [&](const CasNode* operand) { return operand->opcode == opcode; }) ? 1 : 0;
}

int CasAllOperandsHaveOpcode(const CasNode* node, std::uint8_t opcode) {
  // With no operands nothing can fail the test, so null and leaves answer 1, whereas
  // CasHasOperandOpcode answers 0 for them.
  if (node == nullptr || CasIsLeaf(node)) return 1;
  return AnyOperand(node, [&](const CasNode* operand) { return operand->opcode != opcode; }) ? 0 : 1;
}

int CasTreeContainsAnyOf(const CasNode* list, const CasNode* tree) {
  NeedList(list);
  return ContainsAnyOf(list, tree) ? 1 : 0;
}

int CasTreeContainsAllOf(const CasNode* list, const CasNode* tree) {
  NeedList(list);
  // An empty list answers 1 here, as no element is missing, but 0 in CasTreeContainsAnyOf.
  return AnyOperand(list, [&](const CasNode* element) { return !Contains(element, tree); }) ? 0 : 1;
}

int CasIsRationalIn(const CasNode* tree, const CasNode* variables) {
  // Only a list or a plain name is accepted; RationalIn reads anything that is not a list as one
  // variable.
  if (variables == nullptr || (variables->opcode != kOpList && variables->opcode != kOpName))
    CasRaiseError(kCasErrInternal);
  return RationalIn(tree, variables) ? 1 : 0;
}

CasNode* CasCollectNameAtoms(const CasNode* tree) {
  CasNode* atoms = CasCollectVariables(tree);
  CasNode* result = CasNewNode(kOpList, 0);
  // Points at the link where the next cell goes, so appending needs no walk and keeps the order of
  // the atoms.
  CasOperandCell** tail = &result->u.links.cells;
  auto keep = [&](CasNode* atom) {
    // Takes over the atom: one without a name inside is freed, any other moves into the result.
    if (!CasTreeHasOpcodePair(atom, kOpName, kOpQualifiedName)) {
      CasFreeTree(atom);
      return;
    }
    // The first kept atom goes into links.first and only later ones get cells, which keeps the
    // usual operand layout even when leading atoms were dropped.
    if (result->u.links.first == nullptr) {
      result->u.links.first = atom;
    } else {
      auto* cell = static_cast<CasOperandCell*>(CasAlloc(sizeof(CasOperandCell)));
      cell->operand = atom;
      cell->next = nullptr;
      *tail = cell;
      tail = &cell->next;
    }
    ++result->count;
  };
  // Both links are saved before the list node is released. CasFree is used rather than CasFreeTree
  // because the atoms live on in the result.
  CasNode* first = atoms->u.links.first;
  CasOperandCell* cells = atoms->u.links.cells;
  CasFree(atoms);
  if (first != nullptr) keep(first);
  while (cells != nullptr) {
    // The next link and the atom are read out before the cell is freed.
    CasOperandCell* next = cells->next;
    CasNode* atom = cells->operand;
    CasFree(cells);
    keep(atom);
    cells = next;
  }
  return result;
}

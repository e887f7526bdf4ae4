/*
 * Gives the series rules their common tools for operand slots, machine-size exponents, failure
 * nodes and coefficient forms. A node keeps its first operand directly and the others in a chain
 * of cells; the slot functions hide this and settle who owns a tree that is put in or taken out.
 * Broken structure raises an error, while a series that cannot be had is passed back as a failure
 * node that callers must test for. Exponents are compared as machine integers where they fit and
 * as number or tree nodes otherwise.
 */
#include "backup/algebra/calculus/series/cas_series_internal.h"

#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/expand/cas_expand.h"

namespace cas::series {

// For conditions that the callers must guarantee; an expansion that merely has no result returns a
// failure node instead.
void Need(bool ok) {
  if (!ok) CasRaiseError(kCasErrInternal);
}

// The vector holds borrowed pointers taken at the time of the call, so later changes to the node's
// slots do not show in it. Null, a leaf or an empty node gives an empty vector.
std::vector<CasNode*> Operands(const CasNode* node) {
  std::vector<CasNode*> out;
  if (node == nullptr || CasIsLeaf(node) || node->count == 0) return out;
  out.push_back(node->u.links.first);
  for (const CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
    out.push_back(cell->operand);
  return out;
}

// The links are cleared before the operands are set, so the node never shows leftover pointers,
// even with no operands at all.
CasNode* NewOver(std::uint8_t opcode, const std::vector<CasNode*>& operands) {
  CasNode* node = CasNewNode(opcode, 0);
  node->u.links.first = nullptr;
  node->u.links.cells = nullptr;
  SetOperands(node, operands);
  node->flags = 0;
  return node;
}

CasNode* NewEmptyList() { return NewOver(kOpList, {}); }

namespace {

// Operand 0 has its own field and operand i sits in cell i - 1 of the chain: for i = 3 the loop
// moves on two cells.
CasNode** SlotAt(CasNode* node, std::size_t i) {
  Need(node != nullptr && !CasIsLeaf(node) && i < node->count);
  if (i == 0) return &node->u.links.first;
  CasOperandCell* cell = node->u.links.cells;
  for (std::size_t k = 1; k < i && cell != nullptr; ++k) cell = cell->next;
  // Catches a node whose count promises more operands than its chain holds.
  Need(cell != nullptr);
  return &cell->operand;
}

}  // namespace

// The constness is cast away only to share SlotAt; the result still belongs to the node.
CasNode* OperandAt(const CasNode* node, std::size_t i) { return *SlotAt(const_cast<CasNode*>(node), i); }

// Frees the old operand first, so the new tree must not be a part of it.
void ReplaceOperandAt(CasNode* node, std::size_t i, CasNode* tree) {
  CasNode** slot = SlotAt(node, i);
  CasFreeTree(*slot);
  *slot = tree;
}

// Ownership passes to the caller and the slot stays null, so it needs a new operand before the
// node is read or expanded again.
CasNode* TakeOperandAt(CasNode* node, std::size_t i) {
  CasNode** slot = SlotAt(node, i);
  CasNode* tree = *slot;
  *slot = nullptr;
  return tree;
}

int SmallIntOf(const CasNode* leaf) {
  Need(leaf != nullptr && leaf->opcode == kOpInteger);
  // An order or exponent past the machine range (one that overflowed on
  // the way, from ln((2x + 4)^1000)) is the number range's limit, which
  // the callers that may give up on it catch, not a fault of the series.
  int value = 0;
  if (!SmallIntValue(leaf, &value)) CasRaiseError(kCasErrOverflow);
  return value;
}

bool IsRational(const CasNode* node) {
  return node != nullptr && (node->opcode == kOpInteger || node->opcode == kOpFraction);
}

// Succeeds for integers from -32767 to 32767 and leaves the output untouched otherwise.
bool SmallIntValue(const CasNode* leaf, int* value) {
  if (leaf == nullptr || leaf->opcode != kOpInteger || leaf->u.integer == nullptr) return false;
  const BigInt* big = leaf->u.integer;
  if (BigIsSpecial(big) || BigLength(big) > 2) return false;
  const std::uint8_t* m = BigMagnitude(big);
  // The low byte comes first: bytes 44 and 1 give 44 + 256 = 300.
  const int magnitude = m[0] | (BigLength(big) == 2 ? m[1] << 8 : 0);
  if (magnitude > 32767) return false;
  *value = BigIsNegative(big) ? -magnitude : magnitude;
  return true;
}

int CompareExponents(const CasNode* a, const CasNode* b) {
  // Integer exponents, nearly all of them, by their machine values.
  int x = 0;
  int y = 0;
  if (SmallIntValue(a, &x) && SmallIntValue(b, &y)) return x > y ? 1 : x < y ? -1 : 0;
  if (CasIsRealNumber(a) != 0 && CasIsRealNumber(b) != 0) {
    // The library answers 1 for greater and 2 for less, which is mapped here to the usual 1, -1
    // and 0.
    const int order = CasNumberCompare(a, b);
    return order == 1 ? 1 : order == 2 ? -1 : 0;
  }
  // Symbolic exponents get only the order of their trees, which says nothing about their size.
  return CasCompareTrees(a, b);
}

// Rounds towards minus infinity, so -3/2 gives -2. The argument is only read, as the floor is
// taken of a copy.
int FloorOf(const CasNode* number) {
  Need(CasIsRealNumber(number) != 0);
  CasNode* floor = CasNumberFloor(CasCopyTree(number));
  const int value = SmallIntOf(floor);
  CasFreeTree(floor);
  return value;
}

CasNode* NewFailed() {
  CasNode* failed = CasNewNode(kOpFailed, 0);
  failed->u.links.first = nullptr;
  failed->u.links.cells = nullptr;
  failed->flags = 0;
  return failed;
}

bool IsFailed(const CasNode* node) { return node != nullptr && node->opcode == kOpFailed; }

CasNode* SeriesAdd(CasNode* a, CasNode* b) { return CasMakeSum(a, b); }
CasNode* SeriesMul(CasNode* a, CasNode* b) { return CasMakeProduct(a, b); }
CasNode* SeriesDiv(CasNode* a, CasNode* b) { return CasMakeQuotient(a, b); }
CasNode* SeriesPow(CasNode* a, CasNode* b) { return CasMakePower(a, b); }
CasNode* Int(int value) { return CasNewIntegerFromInt(value); }

// Works in place and returns the same list, so that the call can be nested in another.
CasNode* ExpandTermCoefficients(CasNode* list) {
  for (CasNode* term : Operands(list)) {
    CasNode** coefficient = &term->u.links.cells->operand;
    *coefficient = CasExpand(*coefficient);
  }
  return list;
}

namespace {

// Tells whether a coefficient is built by sums, products and whole powers from constant values,
// with no name in it.
bool IsValuePolynomial(const CasNode* tree) {
  if (tree->opcode == kOpName) return false;
  if (CasIsNumber(tree) != 0 || CasIsLeaf(tree)) return true;
  if (tree->opcode == kOpPower) {
    const CasNode* exponent = tree->u.links.cells->operand;
    int k = 0;
    // Any rational power of a number, e or pi (e^(-1/3)) is one
    // value; a quotient by a function's value (1/cos 1) is not multiplied
    // out.
    const CasNode* base = tree->u.links.first;
    if (CasIsNumber(base) != 0 || base->opcode == kOpE || base->opcode == kOpPi) return IsRational(exponent);
    // The square of sin 1 passes, but its reciprocal does not, because the exponent has to be a
    // whole number of at least 0.
    return SmallIntValue(exponent, &k) && k >= 0 && IsValuePolynomial(tree->u.links.first);
  }
  if (tree->opcode == kOpSum || tree->opcode == kOpProduct) {
    for (const CasNode* operand : Operands(tree))
      if (!IsValuePolynomial(operand)) return false;
    return true;
  }
  // A function of a constant (sin 1): a value, unless a name hides in it.
  return CasTreeHasOpcode(tree, kOpName) == 0;
}

}  // namespace

// Needs at least one coefficient that is not a plain number, and every such one must qualify: 1
// and sin 1 give true, 1 and 2 give false, and a name in any coefficient gives false.
bool HoldsValuePolynomials(const CasNode* list) {
  bool value = false;
  for (const CasNode* term : Operands(list)) {
    const CasNode* coefficient = term->u.links.cells->operand;
    if (CasIsNumber(coefficient) != 0) continue;
    if (!IsValuePolynomial(coefficient)) return false;
    value = true;
  }
  return value;
}

CasNode* PrincipalPowerOfMinusOne(const CasNode* exponent) {
  // The settings must be in place before the power is built and evaluated, so the scope object
  // comes first.
  cas::ModeScope scope;
  scope.ComplexMode(2).ComplexAllowed(1);
  return CasEvaluate(CasMakePower(CasNewMinusOne(), CasCopyTree(exponent)));
}

}  // namespace cas::series

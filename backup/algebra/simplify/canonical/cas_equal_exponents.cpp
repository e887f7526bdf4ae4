// Powers with equal exponents merged; numbers equal up to sign.

#include "backup/algebra/simplify/canonical/cas_equal_exponents.h"

#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/simplify/canonical/cas_canonical_util.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/canonical/cas_product.h"

using cas::canon::SecondOf;

// Merges the powers in a product that share an exponent, and compares numbers up to their sign. A
// merge walks the factor slots with one power as the anchor, moves the base of a matching later
// factor into the anchor's base, and leaves the integer 1 in the emptied slot. The product is
// dispatched once, after the last slot, so the slot pointers stay valid meanwhile. The merging
// functions take over the tree they get, and callers must go on with the returned one.
int CasNumbersEqualUpToSign(const CasNode* a, const CasNode* b) {
  if (a == nullptr || b == nullptr || a->opcode != b->opcode) return 0;
  switch (a->opcode) {
    case kOpInteger:
      return BigCompareAbs(a->u.integer, b->u.integer) == 0 ? 1 : 0;
    case kOpReal:
      return CasRealEqual(CasRealAbs(a->u.real), CasRealAbs(b->u.real)) ? 1 : 0;
    case kOpFraction:
      return CasNumbersEqualUpToSign(a->u.links.first, b->u.links.first) &&
                     CasNumbersEqualUpToSign(SecondOf(a), SecondOf(b))
                 ? 1
                 : 0;
    case kOpComplex: {
      if (CasTreesEqual(a, b)) return 1;
      if (!CasNumbersEqualUpToSign(a->u.links.first, b->u.links.first) ||
          !CasNumbersEqualUpToSign(SecondOf(a), SecondOf(b)))
        return 0;
      // Parts equal up to sign are not enough: 1+2i and 1-2i pass the test above, yet neither is
      // the other or its negative. Comparing a with b times -1 settles it, on a copy so that b
      // stays whole for the caller.
      CasNode* negated = CasNumberMul(CasCopyTree(b), CasNewMinusOne());
      const int equal = CasTreesEqual(a, negated);
      CasFreeTree(negated);
      return equal ? 1 : 0;
    }
    default:
      return 0;
  }
}

namespace {

CasNode* ExponentOf(const CasNode* power) { return SecondOf(power); }

// One slot of a product's factor list.
std::vector<CasNode**> FactorSlots(CasNode* product) {
  // The first operand sits in the node and the others in its cells, so both kinds are reached
  // through pointers that let a factor be replaced in place. They hold only while the product and
  // its cells live.
  std::vector<CasNode**> slots;
  slots.push_back(&product->u.links.first);
  for (CasOperandCell* cell = product->u.links.cells; cell != nullptr; cell = cell->next)
    slots.push_back(&cell->operand);
  return slots;
}

// fn takes over an operand and returns what stands in its place, so the result must be stored back
// and the constant flag worked out again.
void ApplyToOperands(CasNode* tree, CasNode* (*fn)(CasNode*)) {
  if (tree == nullptr || CasIsLeaf(tree)) return;
  if (tree->u.links.first != nullptr) tree->u.links.first = fn(tree->u.links.first);
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next) cell->operand = fn(cell->operand);
  CasUpdateConstFlag(tree);
}

// Replaces the base of a power in place.
void SetBase(CasNode* power, CasNode* base) {
  // The old base is overwritten, not freed: the caller must already have passed it on, as
  // CasMergeEqualRoots does by handing it to CasMakeProduct.
  power->u.links.first = base;
  CasUpdateConstFlag(power);
}

}  // namespace

CasNode* CasMergeEqualRoots(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree)) return tree;
  cas::RecursionGuard guard;
  if (tree->opcode != kOpProduct) {
    ApplyToOperands(tree, CasMergeEqualRoots);
    return tree;
  }
  if ((tree->flags & kCasFlagKeepShape) != 0) return tree;
  if (tree->count < 2 || tree->u.links.cells == nullptr) CasRaiseError(kCasErrInternal);
  std::vector<CasNode**> slots = FactorSlots(tree);
  bool merged = false;
  for (std::size_t i = 0; i + 1 < slots.size(); ++i) {
    CasNode* anchor = *slots[i];
    if (anchor->opcode != kOpPower || ExponentOf(anchor)->opcode != kOpFraction) continue;
    // Tracks whether the anchor's base already holds its one factor not known to be a positive
    // constant. A second would break the identity: √(-2)·√(-3) is -√6, not √6. So in √x·√y·√2 the
    // anchor √x skips √y and takes √2, giving √(2x)·√y.
    bool notPositive = !CasIsPositiveConstant(anchor->u.links.first);
    for (std::size_t j = i + 1; j < slots.size(); ++j) {
      CasNode* other = *slots[j];
      if (other->opcode != kOpPower || !CasTreesEqual(ExponentOf(other), ExponentOf(anchor))) continue;
      if (!CasIsPositiveConstant(other->u.links.first)) {
        if (notPositive) continue;
        notPositive = true;
      }
      CasNode* base = nullptr;
      CasNode* exponent = nullptr;
      CasSplitBinary(other, &base, &exponent);
      // This exponent equals the anchor's, so it is dropped and the base alone moves over. The
      // split has used up the factor, which is why its slot is refilled just below; a 1 is no
      // power, so later passes step over it.
      CasFreeTree(exponent);
      SetBase(anchor, CasMakeProduct(anchor->u.links.first, base));
      *slots[j] = CasNewOne();
      merged = true;
    }
  }
  if (!merged) return tree;
  // The merged base may leave something to evaluate: √2·√8 stands here as 16^(1/2)·1, which the
  // dispatch then simplifies.
  CasUpdateConstFlag(tree);
  return CasDispatch(tree);
}

CasNode* CasMergeEqualRootsOneLevel(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree)) return tree;
  // On a product CasMergeEqualRoots sets the factors against each other without entering them, so
  // they are treated first here.
  ApplyToOperands(tree, CasMergeEqualRoots);
  return CasMergeEqualRoots(tree);
}

void CasRootAnchorParts(const CasNode* anchor, const CasNode** exponent, const CasNode** outer, int* hasOuter,
                        int* notPositive) {
  if (anchor == nullptr || anchor->opcode != kOpPower) CasRaiseError(kCasErrInternal);
  const CasNode* base = anchor->u.links.first;
  const CasNode* power = ExponentOf(anchor);
  // Read as (b^f)^n only when the outer exponent is an integer: (x^(1/2))^3 gives f = 1/2 and n =
  // 3, while (x^a)^(1/2) gives f = 1/2 with x^a as the base. The results point into the anchor and
  // end with it.
  if (base->opcode == kOpPower && power->opcode == kOpInteger) {
    *exponent = ExponentOf(base);
    *outer = power;
    *hasOuter = 1;
    *notPositive = CasIsPositiveConstant(base->u.links.first) ? 0 : 1;
    return;
  }
  *exponent = power;
  *outer = nullptr;
  *hasOuter = 0;
  *notPositive = CasIsPositiveConstant(base) ? 0 : 1;
}

CasNode* CasMergeEqualExponents(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree)) return tree;
  cas::RecursionGuard guard;
  if (tree->opcode != kOpProduct) {
    ApplyToOperands(tree, CasMergeEqualExponents);
    return tree;
  }
  if (tree->count < 2 || tree->u.links.cells == nullptr) CasRaiseError(kCasErrInternal);
  std::vector<CasNode**> slots = FactorSlots(tree);
  bool merged = false;
  for (std::size_t i = 0; i + 1 < slots.size(); ++i) {
    if ((*slots[i])->opcode != kOpPower) continue;
    const CasNode* f = nullptr;
    const CasNode* n = nullptr;
    int hasOuter = 0;
    int notPositive = 0;
    CasRootAnchorParts(*slots[i], &f, &n, &hasOuter, &notPositive);
    for (std::size_t j = i + 1; j < slots.size(); ++j) {
      CasNode* other = *slots[j];
      if (other->opcode != kOpPower) continue;
      CasNode* c = nullptr;
      const CasNode* m = nullptr;
      // The factor matches as c^f or as (c^f)^m; m stays null in the first form.
      if (CasTreesEqual(ExponentOf(other), f)) {
        c = other->u.links.first;
      } else if (other->u.links.first->opcode == kOpPower && ExponentOf(other)->opcode == kOpInteger &&
                 CasTreesEqual(ExponentOf(other->u.links.first), f)) {
        c = other->u.links.first->u.links.first;
        m = ExponentOf(other);
      } else {
        continue;
      }
      if (!CasIsPositiveConstant(c)) {
        if (notPositive) continue;
      }
      // The merged factor's base, raised to its outer integer when it has one.
      CasNode* incoming = m == nullptr ? CasCopyTree(c) : CasMakePower(CasCopyTree(c), CasCopyTree(m));
      CasNode* anchor = *slots[i];
      CasNode* newBase = nullptr;
      CasNode* exponent = nullptr;
      if (hasOuter) {
        CasNode* inner = nullptr;
        CasNode* outerN = nullptr;
        CasSplitBinary(anchor, &inner, &outerN);
        CasNode* b = nullptr;
        CasSplitBinary(inner, &b, &exponent);
        // (b^f)^n·(c^f)^m becomes (b^n·c^m)^f: (x^(1/2))^3·(2^(1/2))^5 gets the base x^3·32. The
        // outer integer has moved inside, so the rebuilt anchor ends in f alone.
        newBase = CasMakeProduct(CasMakePower(b, outerN), incoming);
      } else {
        CasSplitBinary(anchor, &newBase, &exponent);
        newBase = CasMakeProduct(newBase, incoming);
      }
      *slots[i] = CasNewBinary(kOpPower, newBase, exponent);
      // incoming was made from copies of c and m, so the whole factor can go now.
      CasFreeTree(other);
      *slots[j] = CasNewOne();
      merged = true;
      // f and n pointed into the anchor just taken apart, and the new base may no longer be a
      // positive constant, so all of it must be read again before the next slot.
      CasRootAnchorParts(*slots[i], &f, &n, &hasOuter, &notPositive);
    }
  }
  if (!merged) return tree;
  CasUpdateConstFlag(tree);
  return CasDispatch(tree);
}

CasNode* CasMergeEqualExponentsOneLevel(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree)) return tree;
  ApplyToOperands(tree, CasMergeEqualExponents);
  return CasMergeEqualExponents(tree);
}

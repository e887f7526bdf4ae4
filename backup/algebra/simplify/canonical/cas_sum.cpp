// Canonical sums.

#include "backup/algebra/simplify/canonical/cas_sum.h"

#include <utility>
#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_flatten.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/simplify/canonical/cas_canonical_util.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/guards/cas_arg_guards.h"
#include "backup/algebra/simplify/guards/cas_threading.h"
#include "backup/algebra/simplify/relations/cas_relation_arith.h"
#include "backup/algebra/simplify/relations/cas_relation_handlers.h"

using cas::canon::BuildNode;
using cas::canon::CellsOver;
using cas::canon::DominantNumber;
using cas::canon::FreeAll;
using cas::canon::IsIntegerOne;
using cas::canon::IsNumber;
using cas::canon::IsNumberLike;
using cas::canon::TakeCells;
using cas::canon::TakeOperands;

namespace {

// A sum operand kept alone after the other was 0: matrices and empty lists
// are refused, everything else passes as it is.
CasNode* KeepAlone(CasNode* kept) {
  // A nonzero CasCheckOperands ends the work with whatever tree the slot then holds, so it must be
  // read back from kept and not from an older copy of the pointer.
  if (kept->opcode == kOpMatrix) return CasReplaceByError(kept, kCasErrSyntax);
  if (CasCheckOperands(&kept)) return kept;
  if (kept->opcode == kOpList && kept->count == 0) return CasReplaceByError(kept, kCasErrArgumentType);
  return kept;
}

// a + b where one of them is 0 (b tested first): the 0 freed, then the
// sum node over them when there is one, and the other kept alone.
CasNode* KeepBesideZero(CasNode* a, CasNode* b, CasNode* sum) {
  // The test has to come before the free, as it decides both which operand goes and which stays.
  // When both are 0, b is freed and a is the one kept.
  const bool zeroB = CasIsZero(b) != 0;
  CasFreeTree(zeroB ? b : a);
  if (sum != nullptr) {
    // Only the node and its single cell are freed here. CasFreeTree on the sum would also reach
    // the operand about to be returned, and the 0 already freed. The caller must pass a sum with
    // exactly two operands.
    CasFree(sum->u.links.cells);
    CasFree(sum);
  }
  return KeepAlone(zeroB ? a : b);
}

bool SumHasInequalityOperand(const CasNode* node) {
  for (const CasNode* operand : cas::OperandsOf(node))
    if (CasIsInequalityOp(operand->opcode)) return true;
  return false;
}

// Coefficient and common factors of a term: a product with a numeric first
// factor gives that factor and the rest, anything else 1 and itself.
struct SplitTerm {
  CasNode* coefficient;
  std::vector<CasNode*> common;
  // Flags of the whole term, copied before the term is taken apart, so that a rebuilt product can
  // get its constant bit back.
  std::uint8_t flags;
};

// Consumes the term; the caller owns the coefficient and every common factor afterwards. 3·x·y
// gives 3 and [x, y], x·y gives 1 and [x, y], x gives 1 and [x]. Only the first factor is tested,
// so a number further back would stay among the common factors.
SplitTerm Split(CasNode* term) {
  SplitTerm split{nullptr, {}, term->flags};
  if (term->opcode == kOpProduct) {
    std::vector<CasNode*> factors = TakeOperands(term);
    if (IsNumber(factors[0])) {
      split.coefficient = factors[0];
      factors.erase(factors.begin());
    } else {
      split.coefficient = CasNewOne();
    }
    split.common = std::move(factors);
  } else {
    split.coefficient = CasNewOne();
    split.common.push_back(term);
  }
  return split;
}

// Whether the term carries a real leaf 0 or the integer 0.
bool IsZeroNumber(const CasNode* x) { return CasIsZero(x) != 0; }

}  // namespace

// Consumes both. An error swallows the other operand, an infinity swallows a finite number, and
// two infinities survive only when they point the same way; two finite numbers are simply added.
CasNode* CasAddNumberTerms(CasNode* a, CasNode* b) {
  CasNode* dominant = DominantNumber(a, b);
  CasNode* other = dominant == a ? b : a;
  if (dominant->opcode == kOpError) return CasReplaceByErrorNode(other, dominant);
  if (dominant->opcode != kOpInfinity) return CasNumberAdd(a, b);
  if (other->opcode != kOpInfinity) {
    CasFreeTree(other);
    return dominant;
  }
  if (CasIsUnsignedInfinity(dominant)) {
    CasFreeTree(other);
    return CasReplaceByError(dominant, kCasErrUndefined);
  }
  // Directions are compared by their ratio, made from copies because both infinities are still
  // owned here. Directions 1 and 1 give 1, which is positive, so the dominant infinity is the
  // result; 1 and -1 give -1, so the sum is undefined. A complex ratio is ruled out before the
  // sign test.
  CasNode* quotient =
      CasMakeQuotient(CasCopyTree(dominant->u.links.first), CasCopyTree(other->u.links.first));
  const bool same = quotient->opcode != kOpComplex && CasIsPositiveConstant(quotient);
  CasFreeTree(quotient);
  CasFreeTree(other);
  if (same) return dominant;
  return CasReplaceByError(dominant, kCasErrUndefined);
}

// Folds the run of numbers at the head of the list and stops at the first operand that is not one:
// 2, 3, x under addition becomes 5, x. When first is not a number nothing is folded and it is only
// put back in front. The fold must consume both its arguments, since neither is freed here.
CasOperandCell* CasFoldLeadingNumbers(CasNode* first, CasOperandCell* rest, CasNumberFold fold) {
  if (fold == nullptr) CasRaiseError(kCasErrInternal);
  CasNode* value = first;
  if (rest != nullptr && IsNumberLike(first)) {
    while (rest != nullptr && IsNumberLike(rest->operand)) {
      CasOperandCell* used = rest;
      // Both the link and the operand are read out of the cell before it is freed.
      rest = rest->next;
      CasNode* next = used->operand;
      CasFree(used);
      value = fold(value, next);
    }
  }
  auto* cell = static_cast<CasOperandCell*>(CasAlloc(sizeof(CasOperandCell)));
  cell->operand = value;
  cell->next = rest;
  return cell;
}

// The caller must have found the terms alike. That is checked here only when neither is a product;
// otherwise the common factors of b are dropped unchecked. x and x give 2·x, 3·x and x give 4·x,
// and 3·x and -3·x give null, which callers must expect.
CasNode* CasCombineLikeTerms(CasNode* a, CasNode* b) {
  if (a->opcode != kOpProduct && b->opcode != kOpProduct) {
    if (!CasTreesEqual(a, b)) CasRaiseError(kCasErrInternal);
    CasFreeTree(b);
    return CasNewBinary(kOpProduct, CasNewTwo(), a);
  }
  SplitTerm left = Split(a);
  SplitTerm right = Split(b);
  // Taken as equal to the common factors of the left term, which carry on into the result.
  FreeAll(right.common);
  CasNode* c = CasNumberAdd(left.coefficient, right.coefficient);
  if (c->opcode == kOpError) {
    FreeAll(left.common);
    return c;
  }
  if (IsZeroNumber(c)) {
    CasFreeTree(c);
    FreeAll(left.common);
    return nullptr;
  }
  const std::uint8_t constant = left.flags & kCasFlagConstant;
  // A coefficient of 1 is not written: 3·x and -2·x give x itself, and 3·x·y and -2·x·y give the
  // product x·y.
  if (IsIntegerOne(c)) {
    CasFreeTree(c);
    if (left.common.size() == 1) return left.common[0];
    CasNode* product = BuildNode(kOpProduct, left.common);
    product->flags = static_cast<std::uint8_t>((product->flags & ~kCasFlagConstant) | constant);
    return product;
  }
  left.common.insert(left.common.begin(), c);
  CasNode* product = BuildNode(kOpProduct, left.common);
  product->flags = static_cast<std::uint8_t>((product->flags & ~kCasFlagConstant) | constant);
  return product;
}

namespace {

// Compares neighbours only, so the terms must arrive sorted with like ones side by side. The sort
// mode holds for the whole loop and lets 2·x and 3·x compare as equal despite their coefficients.
// [2·x, 3·x, y] becomes [5·x, y].
std::vector<CasNode*> MergeLikeTerms(const std::vector<CasNode*>& terms) {
  cas::ProductSortModeScope mode(kCasSortNumbersEqual);
  std::vector<CasNode*> out;
  if (terms.empty()) return out;
  out.reserve(terms.size());
  CasNode* current = terms[0];
  for (std::size_t i = 1; i < terms.size(); ++i) {
    CasNode* next = terms[i];
    // The last pair cancelled, so there is nothing to compare with and the next term starts a new
    // run: x, -x, y leaves y.
    if (current == nullptr) {
      current = next;
      continue;
    }
    if (current->opcode == kOpError || next->opcode == kOpError) {
      CasFreeTree(next);
      continue;
    }
    if (CasCompareTerms(current, next) == 0) {
      current = CasCombineLikeTerms(current, next);
      continue;
    }
    out.push_back(current);
    current = next;
  }
  if (current != nullptr) out.push_back(current);
  return out;
}

}  // namespace

CasOperandCell* CasMergeLikeTerms(CasOperandCell* cells) { return CellsOver(MergeLikeTerms(TakeCells(cells))); }

// Looks at direct operands only, not deeper in their trees. A complex operand counts when its
// first part is a real.
int CasHasRealOperand(const CasNode* node) {
  if (node == nullptr || CasIsLeaf(node) || node->u.links.first == nullptr) CasRaiseError(kCasErrInternal);
  for (const CasNode* operand : cas::OperandsOf(node)) {
    if (operand->opcode == kOpReal) return 1;
    if (operand->opcode == kOpComplex && operand->u.links.first != nullptr &&
        operand->u.links.first->opcode == kOpReal)
      return 1;
  }
  return 0;
}

CasNode* CasApproximateConstOperands(CasNode* node) {
  if (node == nullptr || CasIsLeaf(node) || node->u.links.first == nullptr) CasRaiseError(kCasErrInternal);
  // Relation sides keep them for the relation's bounds; the result is
  // approximated when the command ends.
  if (CasKeepConstantsBesideReals() != 0) return node;
  // Takes the slot and not the node, because CasApproximate may hand back a different tree that
  // has to be stored in its place.
  auto approximate = [](CasNode** slot) {
    if (((*slot)->flags & kCasFlagConstant) != 0 && (*slot)->opcode != kOpReal) *slot = CasApproximate(*slot);
  };
  approximate(&node->u.links.first);
  for (CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next) approximate(&cell->operand);
  CasUpdateConstFlag(node);
  return node;
}

// Searches each operand to its full depth, unlike the tests of direct operands above. An empty
// list gives 1.
int CasCellsLackOpcode(const CasOperandCell* cells, std::uint8_t opcode) {
  for (; cells != nullptr; cells = cells->next)
    if (CasTreeHasOpcode(cells->operand, opcode)) return 0;
  return 1;
}

// Consumes the sum. The short ways for one operand, a zero beside one other and two exact
// rationals come first, then flattening, then operands that take over the whole sum, and only what
// is left is sorted, folded and merged.
CasNode* CasSimplifySum(CasNode* sum) {
  CasCheckBreak();
  if (sum == nullptr || sum->opcode != kOpSum) return sum;
  if (sum->count == 0 || sum->u.links.first == nullptr) CasRaiseError(kCasErrInternal);
  if (sum->u.links.cells == nullptr) return CasUnwrap(sum);
  if (sum->u.links.cells->next == nullptr) {
    CasNode* a = sum->u.links.first;
    CasNode* b = sum->u.links.cells->operand;
    if (CasIsZero(b) || CasIsZero(a)) return KeepBesideZero(a, b, sum);
  }
  cas::RecursionGuard guard;
  CasNode* x = nullptr;
  CasNode* y = nullptr;
  if (cas::canon::TakeTwoExactRationals(sum, &x, &y)) return CasNumberAdd(x, y);
  CasFlattenSums(sum);
  // Flattening can leave no operands at all, and an empty sum is 0.
  if (sum->u.links.first == nullptr) {
    CasFree(sum);
    return CasNewZero();
  }
  if (CasCheckOperands(&sum)) return sum;

  // The order of these tests decides which kind wins in a mixed sum: lists come before matrices,
  // and both before relations.
  if (CasHasOperandOpcode(sum, kOpList)) return CasThreadNary(sum, kOpList);
  if (CasHasOperandOpcode(sum, kOpMatrix)) return CasThreadNaryOverMatrices(sum, kOpMatrix);
  if (CasHasOperandOpcode(sum, kOpNotEqual)) return CasSumWithNotEqual(sum);
  if (SumHasInequalityOperand(sum)) return CasSumWithInequality(sum);
  if (CasHasOperandOpcode(sum, kOpEqual)) {
    CasNode* threaded = CasThreadNary(sum, kOpEqual);
    if (threaded != sum && threaded->opcode == kOpEqual) return CasEvalEquation(threaded);
    return threaded;
  }
  if (CasHasOperandOpcode(sum, kOpUndefined)) {
    CasFreeTree(sum);
    return CasNewNode(kOpUndefined, 0);
  }

  // Done before the sort and the fold, so that constants beside a real have become numbers by the
  // time the leading numbers are added up.
  if (CasHasRealOperand(sum)) CasApproximateConstOperands(sum);
  std::vector<CasNode*> terms = TakeOperands(sum);
  cas::canon::SortInTermOrder(terms, kOpSum);
  // next counts the terms already used up by the fold. For 2 + 3 + x it ends at 2 with folded 5,
  // and for 2 + 3 it reaches the end, so 5 is the whole result.
  std::size_t next = 1;
  CasNode* folded = terms[0];
  if (IsNumberLike(folded))
    while (next < terms.size() && IsNumberLike(terms[next])) folded = CasAddNumberTerms(folded, terms[next++]);
  if (next == terms.size()) return folded;

  std::vector<CasNode*> rest(terms.begin() + static_cast<std::ptrdiff_t>(next), terms.end());
  // An infinity or an undefined result absorbs the other terms, unless one of them has an infinity
  // somewhere inside it; then all are kept.
  if (folded->opcode == kOpInfinity || CasErrorNodeHasCode(folded, kCasErrUndefined)) {
    bool restHasInfinity = false;
    for (const CasNode* term : rest)
      if (CasTreeHasOpcode(term, kOpInfinity)) restHasInfinity = true;
    if (!restHasInfinity) {
      FreeAll(rest);
      return folded;
    }
  }
  // A sum of numbers that came to 0 is left out, so -2 + 2 + x goes on as x alone.
  if (IsNumber(folded) && IsZeroNumber(folded)) {
    CasFreeTree(folded);
  } else {
    rest.insert(rest.begin(), folded);
  }
  std::vector<CasNode*> merged = MergeLikeTerms(rest);
  // All terms cancelled, as in x - x.
  if (merged.empty()) return CasNewZero();
  if (merged.size() == 1) {
    if (!CasIsLeaf(merged[0])) CasUpdateConstFlag(merged[0]);
    return merged[0];
  }
  return BuildNode(kOpSum, merged);
}

namespace {

// Two exact numbers with a complex one among them, added as CasSimplifySum
// adds them over their node: none of its guards, threads or approximations
// can act on such a pair, so what remains is the zero test, the term order
// and the fold of the number terms. Out of line, so that the common way
// through CasMakeSum keeps its short entry.
[[gnu::noinline]] CasNode* AddExactComplexPairInTermOrder(CasNode* a, CasNode* b) {
  CasCheckBreak();
  if (CasIsZero(b) || CasIsZero(a)) return KeepBesideZero(a, b, nullptr);
  cas::RecursionGuard guard;
  // The insertion sort of two terms moves b first only when it does not
  // follow a.
  if (CasCompareTerms(a, b) == 1 && CasCompareTerms(b, a) != 1) std::swap(a, b);
  return CasAddNumberTerms(a, b);
}

}  // namespace

// Consumes both. Pairs of exact numbers skip the node, and everything else goes through the
// general simplifier.
CasNode* CasMakeSum(CasNode* a, CasNode* b) {
  // Two exact rationals are added as CasSimplifySum adds them (the same
  // checks in the same order) without building the sum node over them.
  if (cas::canon::IsExactRationalPair(a, b)) {
    CasCheckBreak();
    if (CasIsZero(b) || CasIsZero(a)) return KeepBesideZero(a, b, nullptr);
    cas::RecursionGuard guard;
    return CasNumberAdd(a, b);
  }
  if (a != nullptr && b != nullptr && (a->opcode == kOpComplex || b->opcode == kOpComplex) &&
      cas::canon::IsExactComplexPair(a, b))
    return AddExactComplexPairInTermOrder(a, b);
  return CasSimplifySum(CasNewBinaryRaw(kOpSum, a, b));
}

// Gives what CasMakeSum(a, 0) would, without making the 0: the same break check and the same
// refusal of matrices and empty lists.
CasNode* CasMakeSumWithZero(CasNode* a) {
  if (a == nullptr) CasRaiseError(kCasErrInternal);
  CasCheckBreak();
  return KeepAlone(a);
}

// Both are consumed; 5 and 3 become 5 + (-3), which is 2.
CasNode* CasMakeDifference(CasNode* a, CasNode* b) {
  return CasMakeSum(a, CasMakeProduct(CasNewMinusOne(), b));
}

// Meant for a sum whose operands may have been taken out: it accepts an empty one, which
// CasSimplifySum answers with an error.
CasNode* CasTidySum(CasNode* tree) {
  if (tree == nullptr || tree->opcode != kOpSum) return tree;
  if (tree->count == 0 || tree->u.links.first == nullptr) {
    CasFreeOperandCells(tree->u.links.cells);
    CasFree(tree);
    return CasNewZero();
  }
  if (tree->u.links.cells == nullptr) return CasUnwrap(tree);
  return CasSimplifySum(tree);
}

// Consumes the tree and sets changed to 1 when a tiny real was dropped; changed may be null. Only
// reals, complex numbers, the terms of a sum and the first factor of a product are visited.
CasNode* CasDropTinyReals(CasNode* tree, int* changed) {
  int local = 0;
  if (changed == nullptr) changed = &local;
  *changed = 0;
  if (tree == nullptr) return tree;
  cas::RecursionGuard guard;
  if (tree->opcode == kOpReal) {
    if (!CasRealIsTiny10(tree->u.real)) return tree;
    CasFreeTree(tree);
    *changed = 1;
    return CasNewZero();
  }
  if (CasIsLeaf(tree)) return tree;
  if (tree->opcode == kOpComplex) {
    CasNode* im = cas::canon::SecondOf(tree);
    // Only a tiny imaginary part is dropped. A tiny real part beside a larger imaginary one leaves
    // the number as it is.
    if (im->opcode != kOpReal || !CasRealIsTiny10(im->u.real)) return tree;
    CasNode* re = nullptr;
    CasNode* imaginary = nullptr;
    CasSplitBinary(tree, &re, &imaginary);
    CasFreeTree(imaginary);
    *changed = 1;
    if (re->opcode == kOpReal && CasRealIsTiny10(re->u.real)) {
      CasFreeTree(re);
      return CasNewZero();
    }
    return re;
  }
  if ((tree->opcode == kOpSum || tree->opcode == kOpProduct) && tree->u.links.first == nullptr)
    CasRaiseError(kCasErrInternal);
  if (tree->opcode == kOpSum) {
    // Every call resets its flag to 0, so each result is gathered in any and added to changed;
    // passing changed itself down would lose earlier hits.
    int any = 0;
    tree->u.links.first = CasDropTinyReals(tree->u.links.first, &any);
    *changed |= any;
    for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next) {
      cell->operand = CasDropTinyReals(cell->operand, &any);
      *changed |= any;
    }
    // Simplifying can turn the sum into another kind of tree, for instance a lone product once the
    // other terms are gone, so a result that is no longer a sum goes on to the product case.
    tree = CasSimplifySum(tree);
    if (tree->opcode == kOpSum) return tree;
  }
  if (tree->opcode == kOpProduct) {
    int any = 0;
    tree->u.links.first = CasDropTinyReals(tree->u.links.first, &any);
    if (any == 0) return tree;
    *changed = 1;
    // A coefficient that became 0 makes the whole product 0, whatever the other factors are.
    if (cas::canon::IsIntegerZero(tree->u.links.first)) {
      CasFreeTree(tree);
      return CasNewZero();
    }
    return CasSimplifyProduct(tree);
  }
  return tree;
}

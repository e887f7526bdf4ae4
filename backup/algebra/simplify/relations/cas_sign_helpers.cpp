/*
 * Reads signs and shapes off expression trees and makes small rewrites that depend on them:
 * pulling out -1 or the imaginary unit, pairing sin² with cos², and splitting the operands of a
 * sum or product. The sign tests look mainly at how a tree is written, so 0 means "not seen to be
 * negative" and proves nothing about the value. Functions taking a const tree only read it and
 * free the copies they make. The rewriting ones consume the tree they get, so callers go on with
 * the returned node or the output slots. Broken preconditions raise the internal error.
 */
#include "backup/algebra/simplify/relations/cas_sign_helpers.h"

#include "backup/algebra/functions/complex/cas_complex_forms.h"

#include "backup/algebra/functions/complex/cas_re_im.h"
#include "backup/algebra/functions/numeric/cas_numeric_const.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/canonical/cas_canonical_util.h"

#include <vector>

namespace {

void SignRequire(bool ok) {
  if (!ok) CasRaiseError(kCasErrInternal);
}

// Null when the node has a single operand. The node must not be a leaf, since its operand links
// are read.
const CasNode* SignSecondOf(const CasNode* node) {
  return node->u.links.cells != nullptr ? node->u.links.cells->operand : nullptr;
}

bool IsRealLeafNegative(const CasNode* x) { return CasIsRealNumber(x) && CasNumberSign(x) < 0; }

// A complex number whose real part is zero.
bool IsImaginaryNumber(const CasNode* x) {
  return x != nullptr && x->opcode == kOpComplex && x->count == 2 && CasIsZero(x->u.links.first) &&
         SignSecondOf(x) != nullptr;
}

// Matches only a bare square: 3·sin(u)^2 is a product and does not qualify.
bool IsTrigSquare(const CasNode* term, std::uint8_t function) {
  return term->opcode == kOpPower && term->count == 2 && term->u.links.first->opcode == function &&
         term->u.links.first->count == 1 && CasIsSmallInt(SignSecondOf(term), 2);
}

// Replaces the first sin(u)^2 ... cos(u)^2 pair of each kind in the sum by
// 1 and 0; true when anything changed.
bool PairSquares(CasNode* sum) {
  // Pointers to the links themselves are collected, so a matched term can be replaced in place
  // while the operand list keeps its length and order.
  std::vector<CasNode**> slots;
  slots.push_back(&sum->u.links.first);
  for (CasOperandCell* cell = sum->u.links.cells; cell != nullptr; cell = cell->next) slots.push_back(&cell->operand);
  bool changed = false;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    if (!IsTrigSquare(*slots[i], kOpSin)) continue;
    const CasNode* u = (*slots[i])->u.links.first->u.links.first;
    for (std::size_t j = i + 1; j < slots.size(); ++j) {
      if (!IsTrigSquare(*slots[j], kOpCos) || !CasTreesEqual(u, (*slots[j])->u.links.first->u.links.first)) continue;
      // The 1 and 0 no longer match IsTrigSquare, so a term is used in one pair at most, and a
      // second sin(u)^2 needs a second cos(u)^2.
      CasFreeTree(*slots[i]);
      *slots[i] = CasNewOne();
      CasFreeTree(*slots[j]);
      *slots[j] = CasNewZero();
      changed = true;
      break;
    }
  }
  return changed;
}

// Works bottom up, so a pair inside an argument is replaced before the enclosing sum is examined.
// The recursive call stands left of || because the other order would skip the remaining operands
// after the first change.
bool ApplyIdentity(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree) || tree->u.links.first == nullptr) return false;
  cas::RecursionGuard guard;
  bool changed = ApplyIdentity(tree->u.links.first);
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    changed = ApplyIdentity(cell->operand) || changed;
  if (tree->opcode == kOpSum && tree->count >= 2) changed = PairSquares(tree) || changed;
  return changed;
}

using cas::canon::TakeOperands;

// Whether a power of the base with exponent x may be reduced by its
// logarithm: x surely real, or a constant whose imaginary part lies within
// (-pi, pi].
int PrincipalPower(const CasNode* tree, bool (*isBase)(const CasNode*)) {
  if (tree == nullptr || tree->opcode != kOpPower || tree->count != 2 || !isBase(tree->u.links.first)) return 0;
  const CasNode* x = SignSecondOf(tree);
  // A surely real exponent has no imaginary part to bound, so the costly expansion below is
  // skipped.
  if (!CasMayBeNonReal(x)) return 1;
  if ((x->flags & kCasFlagConstant) == 0) return 0;
  // Expansion is refused for a power of more than 50 nodes unless its exponent is cheap to expand;
  // 0 then only means the range was not established.
  if (CasCountNodes(tree) > 50 && !CasIsCheapToExpand(x)) return 0;
  CasNode* expanded = CasComplexExpandTree(CasCopyTree(x));
  // An expansion that did not come out as a complex node has no imaginary part to test and counts
  // as real.
  if ((expanded->opcode != kOpComplex && expanded->opcode != kOpSymbolicComplex) || expanded->count != 2) {
    CasFreeTree(expanded);
    return 1;
  }
  // -pi < Im x ln b <= pi (the principal range: e^(-pi*i) is -1, whose
  // logarithm is pi*i), compared exactly where the parts allow it. For 10
  // the bound on Im x is pi/ln 10: log(10^(3i)) is not 3i.
  const auto halfTurn = [tree]() {
    // Builds a new tree on each call, because one bound is used as it is and the other goes into a
    // product.
    CasNode* pi = CasNewPi();
    if (tree->u.links.first->opcode == kOpE) return pi;
    return CasMakeQuotient(pi, CasMakeUnary(kOpLn, CasCopyTree(tree->u.links.first)));
  };
  CasNode* pi = halfTurn();
  CasNode* minusPi = CasMakeProduct(CasNewMinusOne(), halfTurn());
  const int belowTop = CasCompareValues(SignSecondOf(expanded), pi);
  const int aboveBottom = CasCompareValues(SignSecondOf(expanded), minusPi);
  CasFreeTree(pi);
  CasFreeTree(minusPi);
  CasFreeTree(expanded);
  // The top end is included and the bottom one is not: Im x = pi compares as zero and passes, Im x
  // = -pi fails, and so does e^(4i), since 4 > pi. An undecided comparison on either side also
  // gives 0.
  const bool within = (belowTop == kCasSignZero || belowTop == kCasSignNegative) &&
                      aboveBottom == kCasSignPositive;
  return within ? 1 : 0;
}

bool IsEBase(const CasNode* base) { return base->opcode == kOpE; }
bool IsTenBase(const CasNode* base) { return CasIsSmallInt(base, 10) != 0; }

}  // namespace

int CasIsPrincipalExpPower(const CasNode* tree) { return PrincipalPower(tree, IsEBase); }
int CasIsPrincipalTenPower(const CasNode* tree) { return PrincipalPower(tree, IsTenBase); }

// = and <> read the same from both sides, so they come back unchanged, as does any other opcode.
std::uint8_t CasMirrorRelationOp(std::uint8_t opcode) {
  switch (opcode) {
    case kOpLess:
      return kOpGreater;
    case kOpGreater:
      return kOpLess;
    case kOpLessEqual:
      return kOpGreaterEqual;
    case kOpGreaterEqual:
      return kOpLessEqual;
    default:
      return opcode;
  }
}

// Looks at direct operands only and returns the opcode of the first inequality; 0 stands for none.
std::uint8_t CasFirstInequalityOperand(const CasNode* node) {
  if (node == nullptr || CasIsLeaf(node)) return 0;
  for (const CasNode* operand : cas::OperandsOf(node))
    if (CasIsInequalityOp(operand->opcode)) return operand->opcode;
  return 0;
}

int CasLooksNegative(const CasNode* tree) {
  if (tree == nullptr) return 0;
  cas::RecursionGuard guard;
  switch (tree->opcode) {
    case kOpInteger:
    case kOpReal:
      return IsRealLeafNegative(tree) ? 1 : 0;
    case kOpFraction:
      return CasLooksNegative(tree->u.links.first);
    case kOpComplex: {
      const CasNode* re = tree->u.links.first;
      // A purely imaginary number takes the sign of its imaginary part, so -2i looks negative;
      // otherwise the real part alone decides.
      if (re != nullptr && CasIsZero(re)) return CasLooksNegative(SignSecondOf(tree));
      return CasLooksNegative(re);
    }
    case kOpProduct: {
      const CasNode* first = tree->u.links.first;
      // A leading sum must have every term negative here, a stricter test than the one a sum gets
      // by itself below.
      if (first != nullptr && first->opcode == kOpSum) return CasSumLooksNegative(first);
      return CasLooksNegative(first);
    }
    case kOpSum: {
      CasNode* value = nullptr;
      if (CasTryNumericValue(tree, &value)) {
        // The value of a constant sum may be complex or stay symbolic: only
        // a real number has a sign to read.
        const bool real = CasIsRealNumber(value) != 0;
        // The sign is read before the value is freed.
        const int negative = real && CasNumberSign(value) < 0 ? 1 : 0;
        CasFreeTree(value);
        if (real) return negative;
      }
      if (tree->u.links.first == nullptr) return 0;
      // Without a real value the last operand decides: a sum with operands x, -3 in that order
      // looks negative.
      return CasLooksNegative(tree->count > 1 ? CasLastOperand(tree) : tree->u.links.first);
    }
    default:
      return 0;
  }
}

int CasSumLooksNegative(const CasNode* sum) {
  SignRequire(sum != nullptr && sum->opcode == kOpSum);
  for (const CasNode* term : cas::OperandsOf(sum))
    if (!CasLooksNegative(term)) return 0;
  // An empty sum passes the loop, yet it is not negative.
  return sum->count > 0 ? 1 : 0;
}

// Rewrites t as (-1)·(-t): -3 becomes (-1)·3, and a sum is negated term by term. Negative decimals
// and complex numbers are returned as they are, although they look negative.
CasNode* CasFactorOutMinusOne(CasNode* tree) {
  if (tree == nullptr || !CasLooksNegative(tree)) return tree;
  switch (tree->opcode) {
    case kOpInteger:
    case kOpFraction:
    case kOpProduct:
      return CasNewBinaryRaw(kOpProduct, CasNewMinusOne(), CasMultiplyExpand(CasNewMinusOne(), tree));
    case kOpSum:
      return CasNewBinary(kOpProduct, CasNewMinusOne(), CasMultiplyExpand(CasNewMinusOne(), tree));
    default:
      return tree;
  }
}

// Replaces *slot by the tree divided by i and returns 1, or returns 0 with the slot untouched. 3i
// gives 3 and 3i·x gives 3·x; in a product only the first factor is examined.
int CasDivideOutImaginaryUnit(CasNode** slot) {
  SignRequire(slot != nullptr);
  CasNode* tree = *slot;
  if (tree == nullptr) return 0;
  if (IsImaginaryNumber(tree)) {
    CasNode* re = nullptr;
    CasNode* im = nullptr;
    CasSplitBinary(tree, &re, &im);
    CasFreeTree(re);
    *slot = im;
    return 1;
  }
  if (tree->opcode == kOpInfinity && IsImaginaryNumber(tree->u.links.first)) {
    const CasNode* im = SignSecondOf(tree->u.links.first);
    if (!CasIsRealNumber(im)) return 0;
    // The sign must be taken before the tree is freed, because im points into it. The size of the
    // coefficient does not matter for an infinity.
    const int sign = CasNumberSign(im);
    CasFreeTree(tree);
    *slot = sign > 0 ? CasNewPlusInfinity() : CasNewMinusInfinity();
    return 1;
  }
  if (tree->opcode == kOpProduct && IsImaginaryNumber(tree->u.links.first)) {
    CasNode* factor = tree->u.links.first;
    CasNode* re = nullptr;
    CasNode* im = nullptr;
    CasSplitBinary(factor, &re, &im);
    CasFreeTree(re);
    if (CasIsSmallInt(im, 1)) {
      CasFreeTree(im);
      // The split has used up the old first factor, so a valid node is put in its place before
      // CasDropFirstOperand removes it; i·x thus becomes x rather than 1·x.
      tree->u.links.first = CasNewOne();
      *slot = CasDropFirstOperand(tree);
    } else {
      tree->u.links.first = im;
    }
    return 1;
  }
  return 0;
}

// Accepts a negative integer or fraction, alone or as the first of exactly two factors with e or
// pi second: -2·pi passes, -2·x and -2·pi·e do not.
int CasIsNegativeConstantMultiple(const CasNode* tree) {
  if (tree == nullptr) return 0;
  if (tree->opcode == kOpInteger || tree->opcode == kOpFraction) return CasNumberSign(tree) < 0 ? 1 : 0;
  if (tree->opcode != kOpProduct || tree->count != 2) return 0;
  const CasNode* first = tree->u.links.first;
  const CasNode* second = SignSecondOf(tree);
  if (first->opcode != kOpInteger && first->opcode != kOpFraction) return 0;
  return CasNumberSign(first) < 0 && (second->opcode == kOpE || second->opcode == kOpPi) ? 1 : 0;
}

// Keeps the magnitude and discards the sign, so it negates only what CasIsNegativeConstantMultiple
// accepts: -2·pi becomes 2·pi, and -1·pi becomes plain pi.
CasNode* CasNegateConstantMultiple(CasNode* tree) {
  SignRequire(tree != nullptr);
  int sign = 0;
  if (CasIsNumber(tree)) return CasNumberAbsSign(tree, &sign);
  SignRequire(tree->opcode == kOpProduct && tree->count == 2 && CasIsNumber(tree->u.links.first));
  const CasNode* second = SignSecondOf(tree);
  SignRequire(second->opcode == kOpE || second->opcode == kOpPi);
  if (CasIsMinusOne(tree->u.links.first)) return CasDropFirstOperand(tree);
  tree->u.links.first = CasNumberAbsSign(tree->u.links.first, &sign);
  CasUpdateConstFlag(tree);
  return tree;
}

CasNode* CasApplyPythagoreanIdentity(CasNode* tree) {
  if (tree == nullptr || CasIsLeaf(tree)) return tree;
  // Evaluation folds the 1 and 0 left by the pairing, and is skipped when nothing was replaced.
  return ApplyIdentity(tree) ? CasEvaluate(tree) : tree;
}

// Returns the non-constant operands and stores the constant ones in *constants, both as nodes of
// the original opcode. Either may be empty with count 0, so callers must check the count.
CasNode* CasSplitConstantOperands(CasNode* node, CasNode** constants) {
  SignRequire(node != nullptr && (node->opcode == kOpSum || node->opcode == kOpProduct) && constants != nullptr);
  const std::uint8_t opcode = node->opcode;
  CasNode* constant = CasNewNode(opcode, 0);
  CasNode* other = CasNewNode(opcode, 0);
  for (CasNode* operand : TakeOperands(node))
    CasAppendOperand((operand->flags & kCasFlagConstant) != 0 ? constant : other, operand);
  CasUpdateConstFlag(constant);
  CasUpdateConstFlag(other);
  // Constants are split off only when the sign of their sum or product is decided. Otherwise they
  // go back in front of the others; prepending from the last to the first keeps their order.
  if (constant->count > 0 && CasCompareWithZero(constant) == kCasSignUnknown) {
    std::vector<CasNode*> front = TakeOperands(constant);
    for (auto it = front.rbegin(); it != front.rend(); ++it) CasPrependOperand(other, *it);
    CasUpdateConstFlag(other);
    constant = CasNewNode(opcode, 0);
  }
  *constants = constant;
  return other;
}

// Folds the relation operands from left to right with combine and gathers the others under the
// original opcode. On success the caller owns both results, and *rest is an empty node if every
// operand was a relation. On 0 both outputs are null and the operands are gone, so a caller that
// needs the node afterwards must copy it first.
int CasSplitRelationOperands(CasNode* node, CasNode** relation, CasNode** rest, CasRelationCombiner combine) {
  SignRequire(node != nullptr && !CasIsLeaf(node) && relation != nullptr && rest != nullptr && combine != nullptr);
  const std::uint8_t opcode = node->opcode;
  std::vector<CasNode*> operands = TakeOperands(node);
  CasNode* found = nullptr;
  CasNode* others = CasNewNode(opcode, 0);
  auto fail = [&](std::size_t from) {
    // Frees only operands not yet handed on; earlier ones already belong to found or others.
    for (std::size_t k = from; k < operands.size(); ++k) CasFreeTree(operands[k]);
    CasFreeTree(found);
    CasFreeTree(others);
    *relation = nullptr;
    *rest = nullptr;
    return 0;
  };
  for (std::size_t i = 0; i < operands.size(); ++i) {
    CasNode* operand = operands[i];
    // An infinite operand makes the split fail; it has not been handed on, so freeing starts at i
    // itself.
    if (operand->opcode == kOpInfinity) return fail(i);
    if (CasIsRelation(operand)) {
      found = found == nullptr ? operand : combine(found, operand);
      // combine may answer with something other than a relation, such as an error node. Operand i
      // is already part of found, so freeing starts at i + 1 to avoid releasing it twice.
      if (!CasIsRelation(found)) return fail(i + 1);
    } else {
      CasAppendOperand(others, operand);
    }
  }
  if (found == nullptr) return fail(operands.size());
  CasUpdateConstFlag(others);
  // Only the constant flag is cleared; an undecided mark on the relation stays.
  found->flags &= static_cast<std::uint8_t>(~kCasFlagConstant);
  *relation = found;
  *rest = others;
  return 1;
}

CasNode* CasDivideByHundred(CasNode* x) { return CasMakeQuotient(x, CasNewIntegerFromInt(100)); }

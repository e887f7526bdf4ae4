// tExpand: sines and cosines of sums and multiples through powers of e,
// tangents of sums and multiples as quotients of polynomials in tangents.

#include <vector>

#include "backup/algebra/functions/trig/cas_trig_rewrite.h"
#include "backup/algebra/functions/trig/cas_trig_rewrite_internal.h"
#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/numbers/cas_power.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/sets/cas_operand_sets.h"

namespace cas::trigrw {

namespace {

constexpr int kLargestTangentMultiple = 32767;

bool ExpandIsIntegerZero(const CasNode* x) { return x->opcode == kOpInteger && CasIsZero(x); }

// The raw power of e whose exponent is a sum, as the product of the powers
// of its terms.
CasNode* SplitSumExponent(CasNode* power) {
  CasNode* base = nullptr;
  CasNode* sum = nullptr;
  CasSplitBinary(power, &base, &sum);
  CasFreeTree(base);
  sum->opcode = kOpProduct;
  sum->flags = 0;
  sum->u.links.first = SplitExpPowers(ExpPower(sum->u.links.first));
  for (CasOperandCell* cell = sum->u.links.cells; cell != nullptr; cell = cell->next)
    cell->operand = SplitExpPowers(ExpPower(cell->operand));
  return sum;
}

// e^(k·i·rest) with |k| > 1 as (e^(±i·rest))^|k|; other exponents whose
// first factor is a complex literal stay as they are.
CasNode* SplitImaginaryMultiple(CasNode* power) {
  CasNode* exponent = CasSecondOperand(power);
  CasNode* literal = exponent->u.links.first;
  const CasNode* re = literal->u.links.first;
  const CasNode* im = CasSecondOperand(literal);
  // A literal with a real part never comes from the marked rewriting; left
  // unchanged rather than taken as a fault, so that callers without the
  // marks (integration) meet no internal error.
  if (!ExpandIsIntegerZero(re) || im->opcode != kOpInteger) return power;
  if (BigCompareAbsByte(im->u.integer, 1) != 1) return power;
  const bool negative = BigIsNegative(im->u.integer);
  CasNode* count = CasCopyTree(im);
  if (negative) count = CasMultiplyExpand(CasNewMinusOne(), count);
  CasNode* base = nullptr;
  CasNode* product = nullptr;
  CasSplitBinary(power, &base, &product);
  CasFreeTree(base);
  CasFreeTree(product->u.links.first);
  product->u.links.first = negative ? CasNewMinusImagUnit() : CasNewImagUnit();
  return CasNewPowerNode(ExpPower(product), count);
}

CasNode* SplitOnePower(CasNode* node) {
  if (!IsPowerOfE(node)) return node;
  const CasNode* exponent = CasSecondOperand(node);
  if (exponent->opcode == kOpSum && exponent->count >= 2) return SplitSumExponent(node);
  if (exponent->opcode == kOpProduct && exponent->count >= 2 && exponent->u.links.first->opcode == kOpComplex)
    return SplitImaginaryMultiple(node);
  return node;
}

CasNode* Tangent(CasNode* argument) { return CasTrigExpandTree(CasMakeUnary(kOpTan, argument)); }

CasNode* Negated(CasNode* tree) { return CasMultiplyExpand(CasNewMinusOne(), tree); }

// Numerator and denominator terms gathered into one quotient.
CasNode* TermsQuotient(std::vector<CasNode*>& odd, std::vector<CasNode*>& even) {
  CasNode* numerator = odd.empty() ? CasNewZero() : CasTidySum(CasNewNodeOver(kOpSum, odd));
  CasNode* denominator = even.empty() ? CasNewZero() : CasTidySum(CasNewNodeOver(kOpSum, even));
  return CasMakeQuotient(numerator, denominator);
}

// tan(x1 + ... + xn) = (E1 - E3 + E5 - ...)/(E0 - E2 + E4 - ...) with Ed the
// elementary symmetric polynomials of the tangents of the terms.
CasNode* TangentOfSum(CasNode* sum) {
  std::vector<CasNode*> tangents;
  for (const CasNode* term : cas::OperandsOf(sum)) tangents.push_back(Tangent(CasCopyTree(term)));
  CasFreeTree(sum);
  const std::size_t n = tangents.size();
  // symmetric[d] over the tangents seen so far.
  std::vector<CasNode*> symmetric(n + 1, nullptr);
  symmetric[0] = CasNewOne();
  for (std::size_t j = 0; j < n; ++j) {
    for (std::size_t d = j + 1; d >= 1; --d) {
      CasNode* term = CasMakeProduct(CasCopyTree(symmetric[d - 1]), CasCopyTree(tangents[j]));
      symmetric[d] = symmetric[d] == nullptr ? term : CasMakeSum(symmetric[d], term);
    }
  }
  for (CasNode* t : tangents) CasFreeTree(t);
  std::vector<CasNode*> odd, even;
  for (std::size_t d = 0; d <= n; ++d) {
    CasNode* e = symmetric[d];
    if ((d / 2) % 2 == 1) e = Negated(e);
    e = CasExpand(e);
    (d % 2 == 1 ? odd : even).push_back(e);
  }
  return TermsQuotient(odd, even);
}

// tan(k·v) = sum over odd d of ±C(k, d)·t^d over the sum over even d, with
// t = tan(v); the signs alternate every second degree.
CasNode* TangentOfMultiple(CasNode* node, CasNode* product) {
  const CasNode* k = product->u.links.first;
  if (k->opcode != kOpInteger || BigCompareAbsUShort(k->u.integer, kLargestTangentMultiple) == 1) return node;
  const bool negative = BigIsNegative(k->u.integer);
  CasNode* count = CasCopyTree(k);
  if (negative) count = Negated(count);
  const int multiple = CasIntegerToCount(count);
  CasNode* v = CasDropFirstOperand(CasCopyTree(product));
  CasFreeTree(node);
  CasNode* t = Tangent(v);
  std::vector<CasNode*> odd, even;
  for (int d = 0; d <= multiple; ++d) {
    BigInt* coefficient = BigBinomial(CasTakeBigInt(CasCopyTree(count)), BigFromInt32(d));
    CasNode* term = CasMakeProduct(CasNewIntegerLeafChecked(coefficient),
                                   CasNewPowerNode(CasCopyTree(t), CasNewIntegerFromInt(d)));
    if ((d / 2) % 2 == 1) term = Negated(term);
    (d % 2 == 1 ? odd : even).push_back(term);
  }
  CasFreeTree(t);
  CasFreeTree(count);
  CasNode* result = TermsQuotient(odd, even);
  // tan(-k·v) = -tan(k·v); the tangent's own handler normally takes the
  // sign out before this rule sees it.
  return negative ? Negated(result) : result;
}

CasNode* ExpandTangent(CasNode* node) {
  CasNode*& argument = node->u.links.first;
  if (argument->opcode == kOpPower ||
      (argument->opcode == kOpProduct && argument->count >= 1 && argument->u.links.first->opcode != kOpInteger))
    argument = CasExpand(argument);
  if (argument->opcode == kOpSum && argument->count >= 2) {
    CasNode* sum = CasUnwrap(node);
    return TangentOfSum(sum);
  }
  if (argument->opcode == kOpProduct && argument->count >= 2) return TangentOfMultiple(node, argument);
  return node;
}

// sin or cos with its argument expanded, then through powers of e and
// back; assist keeps a sum argument as written and skips the evaluation
// before the split.
CasNode* ExpandSineOrCosine(CasNode* node, bool assist) {
  CasNode*& argument = node->u.links.first;
  if (!assist || argument->opcode != kOpSum) argument = CasExpand(argument);
  argument = assist ? ExpandTreeAssist(argument) : CasTrigExpandTree(argument);
  if (argument->opcode == kOpError) return CasUnwrap(node);
  if (!assist && IsSineOrCosineOfUnknown(node)) return node;
  return SineOrCosineThroughE(node, assist);
}

}  // namespace

bool IsSineOrCosineOfUnknown(const CasNode* node) {
  if ((node->opcode != kOpSin && node->opcode != kOpCos) || node->count != 1 || node->flags != 0) return false;
  const CasNode* argument = node->u.links.first;
  return argument->opcode == kOpName && argument->flags == 0 && CasIsAssistMode() == 0;
}

CasNode* SineOrCosineThroughE(CasNode* node, bool assist) {
  CasNode* tree = CasReevaluateMarked(TrigNodeToExp(node, false, false));
  if (!assist) tree = CasEvaluate(tree);
  tree = SplitExpPowers(tree);
  tree = ExpToTrigTree(tree);
  return CasExpand(tree);
}

CasNode* ExpandTreeAssist(CasNode* tree) { return ExpandTree(tree, true); }

CasNode* SplitExpPowers(CasNode* tree) { return MapBottomUp(tree, SplitOnePower); }

CasNode* ExpandTree(CasNode* tree, bool assist) {
  cas::RecursionGuard guard;
  if (IsAtom(tree)) return tree;
  switch (tree->opcode) {
    case kOpSin:
    case kOpCos:
      if (tree->count == 1) return ExpandSineOrCosine(tree, assist);
      return tree;
    case kOpTan:
      if (tree->count == 1) return ExpandTangent(tree);
      return tree;
    default:
      if (!HoldsTrig(tree)) return tree;
      MapOperands(tree, assist ? ExpandTreeAssist : CasTrigExpandTree);
      return CasEvaluate(tree);
  }
}

}  // namespace cas::trigrw

CasNode* CasTrigExpandTree(CasNode* tree) { return cas::trigrw::ExpandTree(tree, false); }

CasNode* CasTrigExpand(CasNode* tree) {
  using namespace cas::trigrw;
  tree = MarkComplexAndInfinity(tree);
  tree = CasTrigExpandTree(tree);
  tree = UnmarkComplexAndInfinity(tree);
  return CasEvaluate(tree);
}

CasNode* CasTrigExpandAssist(CasNode* tree) {
  using namespace cas::trigrw;
  tree = MarkComplexAndInfinity(tree);
  tree = HidePiInTrig(tree);
  tree = ExpandTree(tree, true);
  tree = RestorePiInTrig(tree);
  return UnmarkComplexAndInfinity(tree);
}

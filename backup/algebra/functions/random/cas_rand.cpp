/*
 * Draws a real between 0 and 1, turns it into a rational and, when bounds are given, scales it to
 * an integer between them. The bounds are checked before the draw, and an error takes the place of
 * the node. The list command builds one rand node as a pattern and evaluates a copy of it for each
 * element, so both commands share the same checks and scaling.
 */
#include "backup/algebra/functions/random/cas_rand.h"

#include "backup/algebra/functions/predicates/cas_not_algebraic.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/numeric/num_random.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/guards/cas_arg_guards.h"
#include "backup/algebra/simplify/operators/cas_operators.h"
#include "backup/algebra/simplify/sets/cas_operand_sets.h"

namespace {

// 10^10, the bound no argument of rand may reach.
BigInt* TenToTheTen() { return BigPowByte(BigFromByte(10), 10); }

// 1 when value > 0 (value consumed).
bool Positive(BigInt* value) {
  const bool positive = !BigIsNegative(value) && BigCompareByte(value, 0) == 1;
  BigFree(value);
  return positive;
}

// The error code of bounds a and b, or 0 when they may be used.
CasErrorCode BoundsError(const CasNode* a, const CasNode* b) {
  // Order matters here: a truth value gives Syntax before the wider non-algebraic test can claim
  // it, and what is left, such as a name or a fraction, gives Domain.
  if (a->opcode != kOpInteger || b->opcode != kOpInteger) {
    if (CasHasTruthValue(a) || CasHasTruthValue(b)) return kCasErrSyntax;
    if (CasIsNotAlgebraic(a) || CasIsNotAlgebraic(b)) return kCasErrArgumentType;
    return kCasErrDomain;
  }
  // b − a in 1 .. 10^10 − 1, and 10^10 − |a| > 0, 10^10 − |b| > 0.
  BigInt* width = BigSub(BigCopy(b->u.integer), BigCopy(a->u.integer));
  // Equal bounds give a width of 0 and so fail with Domain. The test gets a copy because it
  // consumes its argument and width is needed again.
  if (!Positive(BigCopy(width))) {
    BigFree(width);
    return kCasErrDomain;
  }
  // The subtraction takes width over, so nothing is left to free from here on.
  if (!Positive(BigSub(TenToTheTen(), width))) return kCasErrDomain;
  for (const CasNode* bound : {a, b})
    if (!Positive(BigSub(TenToTheTen(), BigAbs(BigCopy(bound->u.integer))))) return kCasErrDomain;
  return kCasOk;
}

}  // namespace

CasNode* CasEvalRand(CasNode* node) {
  if (node == nullptr || node->opcode != kOpRand || (node->count != 0 && node->count != 2))
    CasRaiseError(kCasErrInternal);
  if (node->count == 2) {
    // Reads the integers inside node, which must stay whole until the code is known.
    const CasErrorCode code = BoundsError(node->u.links.first, CasSecondOperand(node));
    if (code != kCasOk) return CasReplaceByError(node, code);
  }
  BcdReal low;
  BcdReal high;
  BcdReal value;
  BcdFromSmallInt(0, low);
  BcdFromSmallInt(1, high);
  const int status = NumRandom(0, low, high, value);
  if (status != 0) return CasReplaceByError(node, status == 1 ? kCasErrBreak : kCasErrMemory);
  // Made rational before any scaling, so that the product with the width is not worked out on a
  // rounded real.
  CasNode* r = CasRealsToRationals(CasNewRealLeaf(value));
  if (node->count == 0) {
    CasFreeTree(node);
    return r;
  }
  CasNode* a = nullptr;
  CasNode* b = nullptr;
  CasSplitBinary(node, &a, &b);
  // The lower bound is copied because it is used again as the offset below. The extra 1 lets the
  // upper bound itself be drawn.
  CasNode* width = CasMakeSum(CasMakeDifference(b, CasCopyTree(a)), CasNewOne());
  // With bounds 1 and 6 and a draw of 0.37, the width is 6, the sum 3.22 and the result 3.
  // Flooring keeps the shares equal below zero too: bounds -3 and 2 with a draw of 0.1 give -2.4,
  // hence -3.
  return CasMakeUnary(kOpIntg, CasMakeSum(CasMakeProduct(r, width), a));
}

CasNode* CasEvalRandList(CasNode* node) {
  if (node == nullptr || node->opcode != kOpRandList || node->count < 1 || node->u.links.first == nullptr)
    CasRaiseError(kCasErrInternal);
  const CasNode* n = node->u.links.first;
  if (CasIsRelationOrTruth(n) || n->opcode == kOpTrue || n->opcode == kOpFalse || n->opcode == kOpList ||
      n->opcode == kOpMatrix)
    return CasReplaceByError(node, kCasErrArgumentType);
  // Zero and negative counts are refused, so a list that is returned has been asked for at least
  // one element.
  if (n->opcode != kOpInteger || CasCompareWithZero(n) != kCasSignPositive)
    return CasReplaceByError(node, kCasErrDomain);
  const std::int16_t count = CasIntegerToCount(n);
  // With three operands the second and third become the bounds. They are copied, since node is
  // freed before the first draw.
  CasNode* pattern = node->count == 3
                         ? CasNewBinary(kOpRand, CasCopyTree(CasSecondOperand(node)), CasCopyTree(CasThirdOperand(node)))
                         : CasNewNode(kOpRand, 0);
  CasFreeTree(node);
  CasNode* list = CasNewNode(kOpList, 0);
  for (std::int16_t i = 0; i < count; ++i) {
    // Evaluation consumes its node, so each round needs a fresh copy of the pattern.
    CasNode* value = CasEvalRand(CasCopyTree(pattern));
    if (value->opcode == kOpError) {
      // Every draw would fail alike (the bounds are checked first): the
      // error is the result.
      CasFreeTree(pattern);
      CasFreeTree(list);
      return value;
    }
    CasAppendOperand(list, value);
  }
  CasFreeTree(pattern);
  // Brought up to date once, after the last element has been appended.
  CasUpdateConstFlag(list);
  return list;
}

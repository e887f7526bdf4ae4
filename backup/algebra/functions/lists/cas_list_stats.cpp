/*
 * Computes max, min, sum, prod, mean, cumulative sums, successive differences and percent shares
 * over lists. Each handler checks its node, reads the operands in place, builds the result from
 * copies and then either frees the node or hands it to CasReplaceByError or CasUnwrap, so the node
 * is consumed on those paths. Sums, products and means are folds parameterised by a pair of
 * operators, and the CasStat operators decide from the Assistant mode whether a step becomes a raw
 * operator node or goes through the CasMake constructors. Argument checks come before any result
 * is built, so their error paths have no partial result to release.
 */
#include "backup/algebra/functions/lists/cas_list_stats.h"

#include <vector>

#include "backup/algebra/functions/lists/cas_min_max.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/nodes/cas_opcode.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/print/cas_display.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/cas_simplify.h"

namespace {

using Elements = std::vector<const CasNode*>;

// Handlers read the first operand straight after this check, so a null node, a foreign opcode or a
// missing operand is raised as an internal error instead of being returned as a result. More than
// two operands are not refused here.
void StatsCheck(const CasNode* node, std::uint8_t opcode) {
  if (node == nullptr || node->opcode != opcode || node->count == 0) CasRaiseError(kCasErrInternal);
}

bool IsMatrixNode(const CasNode* node) { return node->opcode == kOpMatrix; }

bool StatsNonRealInRealMode(const CasNode* node) { return !CasComplexAllowed() && CasContainsNonReal(node); }

// A plain list with at least one element.
bool StatsIsFilledPlainList(const CasNode* node) { return CasIsPlainList(node) && node->count > 0; }

// True for an empty vector as well, so callers that need an element test the list for being filled
// separately.
bool AllPlain(const Elements& elements) {
  for (const CasNode* element : elements)
    if (!CasIsPlainElement(element)) return false;
  return true;
}

// A list node over copies built by the caller (an empty list for none).
CasNode* ListOver(const std::vector<CasNode*>& elements) {
  if (elements.empty()) return CasNewNode(kOpList, 0);
  return CasNewNodeOver(kOpList, elements);
}

using Combine = CasNode* (*)(CasNode*, CasNode*);

// Works on a copy because the operand still belongs to the node, which is freed as a whole once
// the result is built.
CasNode* Copied(const CasNode* element) { return CasListElementAsShown(CasCopyTree(element)); }

// x1 ∘ x2 ∘ ... ∘ xn, nested to the left, over copies.
CasNode* Fold(const Elements& elements, Combine combine) {
  // Needs at least one element, which the callers establish first. The accumulator is overwritten
  // without being freed, so combine must take ownership of both arguments. A single element comes
  // back without any operator applied.
  CasNode* result = Copied(elements.front());
  for (std::size_t i = 1; i < elements.size(); ++i) result = combine(result, Copied(elements[i]));
  return result;
}

// x1 ⋆ f1 ∘ x2 ⋆ f2 ∘ ..., nested to the left, over copies.
CasNode* FoldPairs(const Elements& values, const Elements& weights, Combine pair, Combine combine) {
  // Indexes the weights by the length of the values, so PairingError must have passed before.
  // Values {2,5} with weights {3,1} give 2*3 + 5*1 for sum.
  CasNode* result = pair(Copied(values[0]), Copied(weights[0]));
  for (std::size_t i = 1; i < values.size(); ++i)
    result = combine(result, pair(Copied(values[i]), Copied(weights[i])));
  return result;
}

// The reason two lists cannot pair up element by element, or 0.
CasErrorCode PairingError(const CasNode* a, const CasNode* b) {
  // The kind is tested before the length, so an empty list is a type error even against another
  // empty list, and a length error implies two filled plain lists.
  if (!StatsIsFilledPlainList(a) || !StatsIsFilledPlainList(b)) return kCasErrArgumentType;
  if (a->count != b->count) return kCasErrDimension;
  return kCasOk;
}

// max and min: Max2 is CasMax2 or CasMin2.
CasNode* Extremum(CasNode* node, std::uint8_t opcode, Combine extremum2) {
  StatsCheck(node, opcode);
  // Tested on the whole node before its shape, so a non-real value in Real mode is reported ahead
  // of a wrong operand type.
  if (StatsNonRealInRealMode(node)) return CasReplaceByError(node, kCasErrNonReal);
  const CasNode* a = node->u.links.first;
  CasNode* result = nullptr;
  if (node->count == 1) {
    if (a->opcode == kOpList) {
      const Elements elements = cas::OperandsOf(a);
      if (!StatsIsFilledPlainList(a) || !AllPlain(elements)) return CasReplaceByError(node, kCasErrArgumentType);
      result = Fold(elements, extremum2);
    } else if (IsMatrixNode(a) || CasIsRelationOrTruth(a)) {
      return CasReplaceByError(node, kCasErrArgumentType);
    } else {
      // A lone value is its own extremum. This path returns early because CasUnwrap already
      // disposes of the node, which the common exit would otherwise free again.
      return CasUnwrap(node);
    }
  } else {
    const CasNode* b = CasSecondOperand(node);
    // Matrices are refused before the list cases, so a matrix beside a list never reaches the
    // branch that spreads a value over the elements.
    if (IsMatrixNode(a) || IsMatrixNode(b)) return CasReplaceByError(node, kCasErrArgumentType);
    const bool aList = a->opcode == kOpList;
    const bool bList = b->opcode == kOpList;
    if (aList && bList) {
      if (const CasErrorCode code = PairingError(a, b); code != kCasOk) return CasReplaceByError(node, code);
      const Elements as = cas::OperandsOf(a);
      const Elements bs = cas::OperandsOf(b);
      if (!AllPlain(as) || !AllPlain(bs)) return CasReplaceByError(node, kCasErrArgumentType);
      std::vector<CasNode*> pairs;
      // Works position by position: max of {1,5} and {4,2} is {4,5}, not one overall maximum.
      for (std::size_t i = 0; i < as.size(); ++i) pairs.push_back(extremum2(CasCopyTree(as[i]), CasCopyTree(bs[i])));
      result = ListOver(pairs);
    } else if (aList || bList) {
      // The value keeps its operand position against every element.
      const CasNode* list = aList ? a : b;
      const CasNode* value = aList ? b : a;
      const Elements elements = cas::OperandsOf(list);
      if (!StatsIsFilledPlainList(list) || !CasIsPlainElement(value) || !AllPlain(elements))
        return CasReplaceByError(node, kCasErrArgumentType);
      std::vector<CasNode*> pairs;
      for (const CasNode* element : elements)
        pairs.push_back(aList ? extremum2(CasCopyTree(element), CasCopyTree(value))
                              : extremum2(CasCopyTree(value), CasCopyTree(element)));
      result = ListOver(pairs);
    } else {
      if (CasIsRelationOrTruth(a) || CasIsRelationOrTruth(b)) return CasReplaceByError(node, kCasErrArgumentType);
      result = extremum2(CasCopyTree(a), CasCopyTree(b));
    }
  }
  // Only successful paths that still own the node arrive here. The operand pointers and element
  // vectors point into it, so it must not be freed any earlier.
  CasFreeTree(node);
  return result;
}

// sum and prod: one list folded, or two lists paired first.
CasNode* SumOrProduct(CasNode* node, std::uint8_t opcode, Combine pair, Combine combine) {
  StatsCheck(node, opcode);
  const CasNode* a = node->u.links.first;
  CasNode* result = nullptr;
  if (node->count == 1) {
    const Elements elements = cas::OperandsOf(a);
    if (!StatsIsFilledPlainList(a) || !AllPlain(elements)) return CasReplaceByError(node, kCasErrArgumentType);
    result = Fold(elements, combine);
  } else {
    const CasNode* b = CasSecondOperand(node);
    if (const CasErrorCode code = PairingError(a, b); code != kCasOk) return CasReplaceByError(node, code);
    const Elements values = cas::OperandsOf(a);
    const Elements weights = cas::OperandsOf(b);
    if (!AllPlain(values) || !AllPlain(weights)) return CasReplaceByError(node, kCasErrArgumentType);
    // The second list acts as frequencies through the pair operator: {2,5} with {3,1} gives 2*3 +
    // 5*1 = 11 for sum and 2^3 * 5^1 = 40 for prod.
    result = FoldPairs(values, weights, pair, combine);
  }
  CasFreeTree(node);
  return result;
}

// An element percent accepts: its approximation a real not below zero, or
// plus or unsigned infinity.
bool IsPercentable(const CasNode* element) {
  // The approximation serves only the test and is freed here; the shares are later built from the
  // exact element.
  CasNode* value = CasApproximate(CasListElementValue(element));
  const bool ok = (CasIsRealNumber(value) && CasNumberSign(value) >= 0) || CasIsPlusInfinity(value) ||
                  CasIsUnsignedInfinity(value);
  CasFreeTree(value);
  return ok;
}

}  // namespace

// An empty list passes; handlers that need an element use StatsIsFilledPlainList instead.
bool CasIsPlainList(const CasNode* node) {
  return node != nullptr && node->opcode == kOpList && !CasListHasNestedOrString(node);
}

bool CasIsPlainElement(const CasNode* node) {
  return node != nullptr && node->opcode != kOpList && !CasIsRelationOrTruth(node);
}

CasNode* CasListElementAsShown(CasNode* element) {
  // A typed -b comes as a negation and shows so already; a typed -1*b is
  // a product and keeps its factor. Only a negative number needs its sign
  // as a minus sign.
  return CasIsAssistMode() && CasIsNumber(element) ? CasDisplayNegativesAsWritten(element) : element;
}

// The caller owns the returned tree. In Assistant mode elements can still be unevaluated, so the
// copy is evaluated before its value is used; in other modes the copy is taken as it stands.
CasNode* CasListElementValue(const CasNode* element) {
  CasNode* copy = CasCopyTree(element);
  return CasIsAssistMode() ? CasEvaluate(copy) : copy;
}

namespace {

CasNode* StatRaw(std::uint8_t opcode, CasNode* a, CasNode* b) {
  return CasNewBinaryRaw(opcode, a, b);
}

}  // namespace

// This and the four operators below share one rule: Assistant mode keeps the operation as a raw
// node so that the step stays visible, and other modes use the matching CasMake constructor. Both
// operands pass into the result.
CasNode* CasStatSum(CasNode* a, CasNode* b) {
  return CasIsAssistMode() ? StatRaw(kOpSum, a, b) : CasMakeSum(a, b);
}
CasNode* CasStatProduct(CasNode* a, CasNode* b) {
  return CasIsAssistMode() ? StatRaw(kOpProduct, a, b) : CasMakeProduct(a, b);
}
CasNode* CasStatQuotient(CasNode* a, CasNode* b) {
  return CasIsAssistMode() ? StatRaw(kOpDivide, a, b) : CasMakeQuotient(a, b);
}
CasNode* CasStatDifference(CasNode* a, CasNode* b) {
  return CasIsAssistMode() ? StatRaw(kOpSubtract, a, b) : CasMakeDifference(a, b);
}
CasNode* CasStatPower(CasNode* a, CasNode* b) {
  return CasIsAssistMode() ? StatRaw(kOpPower, a, b) : CasMakePower(a, b);
}

CasNode* CasEvalMax(CasNode* node) { return Extremum(node, kOpMax, CasMax2); }
CasNode* CasEvalMin(CasNode* node) { return Extremum(node, kOpMin, CasMin2); }

CasNode* CasEvalMean(CasNode* node) {
  // Tested ahead of StatsCheck, which lets surplus operands through; the null and opcode tests
  // keep this line from touching a node that StatsCheck must reject.
  if (node != nullptr && node->opcode == kOpMean && node->count > 2)
    return CasReplaceByError(node, kCasErrArgumentCount);
  StatsCheck(node, kOpMean);
  const CasNode* a = node->u.links.first;
  CasNode* result = nullptr;
  if (node->count == 1) {
    const Elements elements = cas::OperandsOf(a);
    if (!StatsIsFilledPlainList(a) || !AllPlain(elements)) return CasReplaceByError(node, kCasErrArgumentType);
    // The divisor is the element count, so {1,2,6} gives 9 over 3.
    result = CasStatQuotient(Fold(elements, CasStatSum), CasNewIntegerFromInt(static_cast<std::int32_t>(a->count)));
  } else {
    const CasNode* b = CasSecondOperand(node);
    if (const CasErrorCode code = PairingError(a, b); code != kCasOk) return CasReplaceByError(node, code);
    const Elements values = cas::OperandsOf(a);
    const Elements weights = cas::OperandsOf(b);
    if (!AllPlain(values) || !AllPlain(weights)) return CasReplaceByError(node, kCasErrArgumentType);
    // The weights are folded twice, once inside the products and once as the divisor, which works
    // because both folds copy. Values {2,5} with weights {3,1} give 11 over 4.
    result = CasStatQuotient(FoldPairs(values, weights, CasStatProduct, CasStatSum), Fold(weights, CasStatSum));
  }
  CasFreeTree(node);
  return result;
}

CasNode* CasEvalSumList(CasNode* node) { return SumOrProduct(node, kOpSumList, CasStatProduct, CasStatSum); }
// Frequencies become exponents here, since repeating a factor f times is a power, where sum needs
// a product.
CasNode* CasEvalProdList(CasNode* node) { return SumOrProduct(node, kOpProdList, CasStatPower, CasStatProduct); }

CasNode* CasEvalCuml(CasNode* node) {
  StatsCheck(node, kOpCuml);
  const CasNode* a = node->u.links.first;
  const Elements elements = cas::OperandsOf(a);
  if (!CasIsPlainList(a) || !AllPlain(elements)) return CasReplaceByError(node, kCasErrArgumentType);
  // Unlike the other list handlers, this one accepts an empty list and returns it. The return must
  // precede the read of the front element below.
  if (elements.empty()) return CasUnwrap(node);
  std::vector<CasNode*> sums;
  CasNode* running = Copied(elements.front());
  sums.push_back(CasCopyTree(running));
  for (std::size_t i = 1; i < elements.size(); ++i) {
    // CasStatSum takes over the running total, so each stored entry is a separate copy: {1,2,3}
    // yields 1, 3 and 6.
    running = CasStatSum(running, Copied(elements[i]));
    sums.push_back(CasCopyTree(running));
  }
  CasFreeTree(running);
  CasFreeTree(node);
  return ListOver(sums);
}

CasNode* CasEvalDeltaList(CasNode* node) {
  StatsCheck(node, kOpDeltaList);
  const CasNode* a = node->u.links.first;
  const Elements elements = cas::OperandsOf(a);
  if (!StatsIsFilledPlainList(a) || !AllPlain(elements)) return CasReplaceByError(node, kCasErrArgumentType);
  // A single element has no neighbour to subtract, which is a dimension error; an empty list was
  // already refused as a type error.
  if (elements.size() < 2) return CasReplaceByError(node, kCasErrDimension);
  std::vector<CasNode*> differences;
  // Each element minus the one before it, so the result is one shorter than the input: {1,4,9}
  // gives {3,5}.
  for (std::size_t i = 1; i < elements.size(); ++i)
    differences.push_back(CasStatDifference(Copied(elements[i]), Copied(elements[i - 1])));
  CasFreeTree(node);
  return ListOver(differences);
}

CasNode* CasEvalPercentList(CasNode* node) {
  StatsCheck(node, kOpPercent);
  if (StatsNonRealInRealMode(node)) return CasReplaceByError(node, kCasErrNonReal);
  const CasNode* a = node->u.links.first;
  const Elements elements = cas::OperandsOf(a);
  if (!StatsIsFilledPlainList(a) || !AllPlain(elements)) return CasReplaceByError(node, kCasErrArgumentType);
  // All elements are tested before the total is formed, so negative entries cannot cancel others
  // in it.
  for (const CasNode* element : elements)
    if (!IsPercentable(element)) return CasReplaceByError(node, kCasErrDomain);
  // The total is exact whatever the display mode builds.
  CasNode* total = CasListElementValue(elements.front());
  for (std::size_t i = 1; i < elements.size(); ++i) total = CasMakeSum(total, CasListElementValue(elements[i]));
  // A list such as {0,0} has no shares to express, so the result is Undefined and not a division
  // by the total.
  if (CasIsZero(total)) {
    CasFreeTree(total);
    CasFreeTree(node);
    return CasNewNode(kOpUndefined, 0);
  }
  // Must come before the opcode test below, because an unsigned infinity carries the infinity
  // opcode too. Every position then gets an unsigned infinity, finite elements included.
  if (CasIsUnsignedInfinity(total)) {
    std::vector<CasNode*> infinities;
    for (std::size_t i = 0; i < elements.size(); ++i) infinities.push_back(CasNewUnsignedInfinity());
    CasFreeTree(total);
    CasFreeTree(node);
    return ListOver(infinities);
  }
  // What is left here is a signed infinity, as when the list holds plus infinity, and it is a
  // domain error.
  if (total->opcode == kOpInfinity) {
    CasFreeTree(total);
    return CasReplaceByError(node, kCasErrDomain);
  }
  const bool assist = CasIsAssistMode() != 0;
  std::vector<CasNode*> shares;
  for (const CasNode* element : elements) {
    CasNode* share = CasStatQuotient(CasCopyTree(element), CasCopyTree(total));
    // For {1,3} the total is 4, and the shares 1/4 and 3/4 become 25 and 75. Assistant mode leaves
    // the factor off here and applies it once to the whole list at the end.
    shares.push_back(assist ? share : CasMakeProduct(share, CasNewIntegerFromByte(100)));
  }
  CasFreeTree(total);
  CasFreeTree(node);
  CasNode* list = ListOver(shares);
  // Built raw so that the product of list and 100 stays as a visible step.
  return assist ? CasNewBinaryRaw(kOpProduct, list, CasNewIntegerFromByte(100)) : list;
}

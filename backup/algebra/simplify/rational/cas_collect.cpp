#include "backup/algebra/simplify/rational/cas_collect.h"

#include <algorithm>
#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/print/cas_display.h"
#include "backup/algebra/simplify/canonical/cas_canonical_util.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/guards/cas_arg_guards.h"
#include "backup/algebra/simplify/guards/cas_threading.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_arith.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/polynomial/cas_poly_divide.h"
#include "backup/algebra/simplify/pipeline/cas_pipeline_util.h"
#include "backup/algebra/simplify/polynomial/cas_poly_gcd.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"

namespace {

CasNode* Raw(std::uint8_t opcode, CasNode* a, CasNode* b) {
  CasNode* node = CasNewBinaryRaw(opcode, a, b);
  CasUpdateConstFlag(node);
  return node;
}

// The display-ordered coefficients of a list, the terms kept in place.
void SortCoefficientsForDisplay(CasNode* list) {
  for (CasNode* term : cas::canon::Operands(list)) {
    if (term->opcode != kOpList || term->count != 2) continue;
    CasOperandCell* cell = term->u.links.cells;
    cell->operand = CasDisplaySort(cell->operand);
  }
}

// Descending powers of the variable. For display, the coefficients and
// then the factors of each term are put in display order; the terms keep
// their places.
CasNode* ByPowersOf(CasNode* expression, CasNode* variable, bool display) {
  CasNode* list = CasToCoefficientList(expression, variable);
  if (display) SortCoefficientsForDisplay(list);
  CasNode* result = CasFromCoefficientListUnsorted(list, variable);
  if (!display) return result;
  if (result->opcode != kOpSum) return CasDisplaySort(result);
  for (CasNode** slot : cas::pipeline::OperandSlots(result)) *slot = CasDisplaySort(*slot);
  return result;
}

// Names first, each group in the set's ascending order.
CasNode* FirstVariable(const CasNode* term) {
  CasNode* atoms = CasCollectVariables(term);
  std::vector<CasNode*> ordered = cas::canon::Operands(atoms);
  std::stable_partition(ordered.begin(), ordered.end(), [](const CasNode* a) { return a->opcode == kOpName; });
  CasNode* first = ordered.empty() ? nullptr : CasCopyTree(ordered.front());
  CasFreeTree(atoms);
  return first;
}

bool HasDenominator(const CasNode* term) {
  CasNode* numerator = nullptr;
  CasNode* denominator = nullptr;
  CasSplitNumDen(CasCopyTree(term), &numerator, &denominator);
  const bool has = !(CasIsNumber(denominator) && CasIsOne(denominator));
  CasFreeTree(numerator);
  CasFreeTree(denominator);
  return has;
}

}  // namespace

CasNode* CasCollectByTerm(CasNode* expression, CasNode* term, const CasNode* variable) {
  CasNode* r = nullptr;
  CasNode* m = nullptr;
  CasNode* q = CasPseudoDivideTrees(expression, CasCopyTree(term), CasCopyTree(variable), &r, &m);
  if (!CasIsOne(m)) {
    q = CasMakeQuotient(q, CasCopyTree(m));
    r = CasMakeQuotient(r, CasCopyTree(m));
  }
  CasFreeTree(m);
  q = CasReleaseHoldsAndEval(q);
  r = CasReleaseHoldsAndEval(r);
  if (CasIsNumber(q) && CasIsZero(q)) {
    CasFreeTree(q);
    CasFreeTree(term);
    return r;
  }
  CasNode* product = nullptr;
  if (CasIsNumber(q) && CasIsOne(q)) {
    CasFreeTree(q);
    product = term;
  } else {
    product = Raw(kOpProduct, q, term);
  }
  if (CasIsNumber(r) && CasIsZero(r)) {
    CasFreeTree(r);
    return product;
  }
  return Raw(kOpSum, product, r);
}

CasNode* CasCollectPolynomial(CasNode* expression, CasNode* variable) {
  return CasFromCoefficientList(CasToCoefficientList(expression, variable), variable);
}

CasNode* CasEvalCollect(CasNode* node) {
  if (node == nullptr || CasIsLeaf(node) || node->count != 2) return node;
  if (node->opcode != kOpCollect && node->opcode != kOpCollectDisplay) CasRaiseError(kCasErrInternal);
  const bool display = node->opcode == kOpCollectDisplay;
  if (CasIsRelationOrTruth(cas::canon::SecondOf(node))) return CasReplaceByError(node, kCasErrSyntax);
  if (CasIsRelation(node->u.links.first)) return CasThreadPairwise(node, node->u.links.first->opcode);
  if (CasCheckBinaryArgsEq(&node)) return node;

  CasNode* expression = nullptr;
  CasNode* term = nullptr;
  CasSplitBinary(node, &expression, &term);
  if (term->opcode == kOpInfinity || (CasIsNumber(term) && !CasIsImagUnit(term))) {
    CasFreeTree(term);
    return expression;
  }
  CasNode* result = nullptr;
  // By powers, the display order is given to the coefficients alone: the
  // terms stay in descending powers.
  bool sortResult = display;
  if (term->opcode == kOpName) {
    result = ByPowersOf(expression, term, display);
    sortResult = false;
  } else {
    // Over a common denominator, a term with a denominator of its own (1/y)
    // would be taken into it: such a term is looked for as written.
    if (!HasDenominator(term)) {
      CasNode* numerator = nullptr;
      CasNode* denominator = nullptr;
      CasSplitNumDen(CasToCommonDenominator(expression), &numerator, &denominator);
      expression = CasMakeQuotient(numerator, denominator);
    }
    CasNode* held = CasHoldNonPolynomialParts(expression);
    // The term's powers are held as the expression's are (a^y, x^(1/2),
    // 1/y), or they would never meet their held copies there.
    term = CasHoldNonPolynomialParts(term);
    CasNode* variable = FirstVariable(term);
    if (variable != nullptr) {
      result = CasReleaseHoldsAndEval(CasCollectByTerm(held, term, variable));
      CasFreeTree(variable);
    } else {
      result = ByPowersOf(CasReleaseHoldsAndEval(held), term, display);
      sortResult = false;
    }
  }
  if (sortResult) result = CasDisplaySort(result);
  result->flags |= kCasFlagKeepShape;
  return result;
}

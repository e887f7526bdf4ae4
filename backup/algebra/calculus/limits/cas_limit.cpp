// The lim command: operand checks, the rewriting that comes before every
// method (logarithms combined, the dominant exponential divided out,
// negative infinity mirrored, factorials by Stirling's formula), the
// direction, and the final tidying of the result.

#include "backup/algebra/calculus/limits/cas_limit.h"

#include "backup/algebra/calculus/limits/cas_limit_internal.h"
#include "backup/algebra/calculus/limits/cas_limit_structure.h"
#include "backup/algebra/calculus/series/cas_series_internal.h"
#include "backup/algebra/calculus/shared/cas_within_pool.h"
#include "backup/algebra/calculus/sums/cas_taylor.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/functions/matrix/cas_matrix.h"
#include "backup/algebra/functions/trig/cas_trig_rewrite.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_complex_constant_value.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/cas_holds.h"
#include "backup/algebra/simplify/elementary/cas_log_passes.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/guards/cas_arg_guards.h"
#include "backup/algebra/simplify/guards/cas_threading.h"
#include "backup/algebra/simplify/pipeline/cas_simplify_pipeline.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"
#include "backup/algebra/simplify/relations/cas_sign_helpers.h"

using namespace cas::limits;
using cas::series::Operands;

namespace {

int IsListOrMatrix(const CasNode* node) { return node->opcode == kOpList || node->opcode == kOpMatrix ? 1 : 0; }

// Logarithms gathered into as few as possible.
CasNode* CombineLogs(CasNode* tree) {
  return CasUnwrapInertForms(CasReleaseHolds(CasLogPass(tree)));
}

// Powers whose exponent holds the variable, in tree order.
void CollectVariablePowers(const CasNode* tree, const CasNode* variable, std::vector<const CasNode*>* out) {
  if (tree == nullptr || CasIsLeaf(tree)) return;
  if (tree->opcode == kOpPower && tree->count == 2 && CasTreeContains(variable, CasSecondOperand(tree)) != 0)
    out->push_back(tree);
  for (const CasNode* operand : Operands(tree)) CollectVariablePowers(operand, variable, out);
}

// g^v dominates f^u.
bool Dominates(const CasNode* candidate, const CasNode* current) {
  const CasNode* f = current->u.links.first;
  const CasNode* u = CasSecondOperand(current);
  const CasNode* g = candidate->u.links.first;
  const CasNode* v = CasSecondOperand(candidate);
  CasNode* exponentGap = CasMakeDifference(CasCopyTree(u), CasCopyTree(v));
  bool result;
  if (exponentGap->opcode == kOpInteger) {
    CasNode* baseGap = CasMakeDifference(CasCopyTree(f), CasCopyTree(g));
    result = CasLooksNegative(baseGap) != 0;
    CasFreeTree(baseGap);
  } else {
    result = CasLooksNegative(exponentGap) != 0;
  }
  CasFreeTree(exponentGap);
  return result;
}

}  // namespace

// The expression divided, above and below, by its dominant exponential,
// so that (2^x + 3^x)/(3^x + 1) becomes (2^x 3^-x + 1)/(1 + 3^-x).
CasNode* CasDivideByDominantPower(CasNode* e, const CasNode* variable) {
  if (CasTreeHasOpcode(e, kOpPower) == 0) return e;
  if (e->opcode == kOpSum && CasCountNodes(e) > 100) return e;
  // Without a power whose exponent holds the variable there is nothing to
  // divide by; the common denominator alone could multiply out a high power
  // (x^300 - 300x + 299 over (x - 1)^2 becomes a quotient of degree 298).
  std::vector<const CasNode*> present;
  CollectVariablePowers(e, variable, &present);
  if (present.empty()) return e;
  CasNode* numerator = nullptr;
  CasNode* denominator = nullptr;
  CasSplitNumDen(CasToCommonDenominator(e), &numerator, &denominator);
  if (CasIsOne(denominator) != 0 || (CasIsLeaf(numerator) && CasIsLeaf(denominator)))
    return CasMakeQuotient(numerator, denominator);
  std::vector<const CasNode*> powers;
  CollectVariablePowers(numerator, variable, &powers);
  CollectVariablePowers(denominator, variable, &powers);
  const CasNode* dominant = nullptr;
  for (const CasNode* power : powers)
    if (dominant == nullptr || Dominates(power, dominant)) dominant = power;
  if (dominant == nullptr || CasTreeContains(variable, dominant->u.links.first) != 0)
    return CasMakeQuotient(numerator, denominator);
  CasNode* divisor = CasCopyTree(dominant);
  numerator = CasExpand(CasMakeQuotient(numerator, CasCopyTree(divisor)));
  denominator = CasExpand(CasMakeQuotient(denominator, divisor));
  return CasMakeQuotient(numerator, denominator);
}

namespace {

CasNode* Stirling(CasNode* tree, const CasNode* variable) {
  if (tree == nullptr || CasIsLeaf(tree)) return tree;
  std::vector<CasNode*> operands = Operands(tree);
  for (CasNode*& operand : operands) operand = Stirling(operand, variable);
  cas::series::SetOperands(tree, operands);
  if (tree->opcode != kOpFactorial || tree->count != 1 || CasTreeContains(variable, tree->u.links.first) == 0)
    return tree;
  CasNode* y = CasCopyTree(tree->u.links.first);
  CasFreeTree(tree);
  CasNode* root = CasMakePower(CasMakeProduct(CasNewTwoPi(), CasCopyTree(y)), CasNewHalf());
  CasNode* self = CasMakePower(CasCopyTree(y), CasCopyTree(y));
  CasNode* decay = CasMakePower(CasNewE(), CasMakeProduct(CasNewMinusOne(), y));
  return CasMakeProduct(CasMakeProduct(root, self), decay);
}

bool IsPlainNumber(const CasNode* node) { return CasIsRealNumber(node) != 0; }

CasNode* FinalResult(CasNode* result) {
  result = CasEvaluate(result);
  if (CasTreeHasOpcode(result, kOpInfinity) != 0 && result->opcode != kOpInfinity && result->opcode != kOpError &&
      CasCountNodes(result) < 100) {
    CasNode* sign = CasSimplify(CasMakeUnary(kOpSignum, result));
    result = CasMakeProduct(CasNewPlusInfinity(), sign);
  }
  if (CasTreeHasOpcodePair(result, kOpLn, kOpLog) != 0 && CasTreeHasOpcode(result, kOpSum) != 0)
    result = CombineLogs(result);
  return result;
}

// The limit, or undecided when the methods ran out of room: no method then
// decided, and the command stays as typed rather than ending. What the
// work took is given back. Inputs taken over.
CasNode* LimitWithinPool(CasNode* e, CasNode* x, CasNode* a, CasNode* d) {
  CasNode* result = nullptr;
  return CasRunWithinPool([&] { result = CasLimitAtChecked(e, x, a, d, 0); }, false) ? result : nullptr;
}

// The constant term of the taylor command's series at a finite point:
// where that series has no pole and no fractional power, the expression is
// analytic there, so this is its limit from either side. The methods above
// may decline where it answers (e^x - 5/4 - 5/4 (x - ln(5/4)) over the
// square at ln(5/4)): it expands the quotient whole. Null when the series
// declines or runs out of room.
CasNode* ConstantTermBySeries(const CasNode* e, const CasNode* x, const CasNode* a) {
  if (a->opcode == kOpInfinity || CasErrorDepth() >= kCasErrorFrameSlots / 2) return nullptr;
  // Steps and kinks have no series to speak of, whatever a rule may make.
  if (CasTreeHasOpcodeTriple(e, kOpInt, kOpIntg, kOpFrac) != 0 || CasTreeHasOpcodePair(e, kOpAbs, kOpSignum) != 0)
    return nullptr;
  cas::PoolMark mark;
  CasNode* taylor = CasNewBinaryRaw(kOpTaylor, CasCopyTree(e), CasCopyTree(x));
  CasAppendOperand(taylor, CasNewZero());
  CasAppendOperand(taylor, CasCopyTree(a));
  CasNode* result = nullptr;
  const CasErrorCode code = cas::RunGuarded([&] { result = CasTaylorBySeries(taylor); });
  if (code != kCasOk) {
    if (code != kCasErrMemory) CasRaiseError(code);
    mark.ReleaseNewBlocks();
    return nullptr;
  }
  if (result == taylor || result->opcode == kOpError || CasTreeContains(x, result) != 0 ||
      CasTreeHasOpcode(result, kOpInfinity) != 0) {
    CasFreeTree(result);
    return nullptr;
  }
  return result;
}

}  // namespace

// Factorials replaced by Stirling's formula, bottom-up.
CasNode* CasStirlingFactorials(CasNode* tree, const CasNode* variable) { return Stirling(tree, variable); }

CasNode* CasEvalLim(CasNode* node) {
  cas::series::Need(node != nullptr && node->opcode == kOpLim && node->count >= 3 && node->count <= 4);
  return CasLimit(node);
}

CasNode* CasLimit(CasNode* node) {
  cas::series::Need(node != nullptr && node->opcode == kOpLim && node->count >= 3);
  // Series steps test the signs of the constants they meet many times
  // over; reading each by its digits made a limit five times slower.
  const CasComplexDigitsRefineOff quickConstants;
  if (CasCheckOperandsStrict(&node) != 0) return node;
  const std::vector<CasNode*> operands = Operands(node);
  if (operands[1]->opcode != kOpName) return CasReplaceByError(node, kCasErrArgumentType);
  for (std::size_t i = 2; i < operands.size(); ++i)
    if (IsListOrMatrix(operands[i]) != 0) return CasReplaceByError(node, kCasErrArgumentType);
  if (operands[0]->opcode == kOpList) return CasThreadOverLists(node, kOpList);
  if (CasIsMatrix(operands[0]) != 0 || CasTreeAnyNode(node, CasIsRelation) != 0)
    return CasReplaceByError(node, kCasErrArgumentType);
  if (CasFreezeIfOperandInert(&node) != 0) return node;
  if (CasTreeAnyNode(operands[0], CasIsUnsignedInfinity) != 0) {
    CasFreeTree(node);
    return CasNewUnsignedInfinity();
  }

  CasNode* e = CasCopyTree(operands[0]);
  CasNode* x = CasCopyTree(operands[1]);
  CasNode* a = CasCopyTree(operands[2]);
  if (CasTreeHasOpcodePair(e, kOpLn, kOpLog) != 0) e = CombineLogs(e);
  if (CasTreeHasOpcode(e, kOpE) != 0 && CasTreeHasOpcode(e, kOpComplex) != 0) e = CasExpToTrig(e);
  // Deliberately skipped at a finite point when e holds a 0^0 power u^(k u):
  // that is no exponential to divide by, and e^(1 - x) spread over
  // (e^(x - 1) - 1)^(k (e^(x - 1) - 1)) - 1 kept the quotient's derivatives
  // from cancelling, so the usual route read a wrong 0 (2a is the limit).
  if (a->opcode == kOpInfinity || !CasHoldsZeroToZeroPower(e, x, a)) e = CasDivideByDominantPower(e, x);
  bool negated = false;
  if (CasIsMinusInfinity(a) != 0) {
    CasNode* minusX = CasMakeProduct(CasNewMinusOne(), CasCopyTree(x));
    e = CasSubstituteFreeAndEval(e, x, minusX);
    CasFreeTree(minusX);
    CasFreeTree(a);
    a = CasNewPlusInfinity();
    negated = true;
  }
  if (CasIsPlusInfinity(a) != 0) {
    // A second division only when the mirroring or Stirling's formula made
    // new powers: dividing again by a power that is no longer dominant
    // undoes the first division's work.
    const int before = CasTreeHasOpcode(e, kOpFactorial);
    e = CasStirlingFactorials(e, x);
    if (negated || before != 0) e = CasDivideByDominantPower(e, x);
  }

  CasNode* d = operands.size() > 3 ? CasCopyTree(operands[3]) : CasNewZero();
  if (negated) d = CasMakeProduct(CasNewMinusOne(), d);
  auto fail = [&](CasErrorCode code) {
    FreeInputs(e, x, a, d);
    return CasReplaceByError(node, code);
  };
  if (CasIsRelation(d) != 0) return fail(kCasErrArgumentType);
  CasNode* approx = CasApproximate(CasCopyTree(d));
  const bool usable = CasIsRealNumber(approx) != 0 || approx->opcode == kOpInfinity;
  CasFreeTree(approx);
  if (!usable) return fail(kCasErrArgumentType);
  if (a->opcode == kOpInfinity) {
    const int sign = CasCompareWithZero(d);
    if (sign == kCasSignPositive) return fail(kCasErrDomain);
    CasFreeTree(d);
    d = CasIsPlusInfinity(a) != 0 ? CasNewMinusOne() : CasNewOne();
  }
  if (d->opcode == kOpInfinity) d = CasUnwrap(d);
  if (!IsPlainNumber(d)) {
    FreeInputs(e, x, a, d);
    node->flags |= kCasFlagFinal;
    return node;
  }
  // Only the sign of a direction counts.
  const int sign = CasNumberSign(d);
  CasFreeTree(d);
  d = sign > 0 ? CasNewOne() : sign < 0 ? CasNewMinusOne() : CasNewZero();
  CasNode* point = CasCopyTree(a);
  CasNode* result = LimitWithinPool(e, x, a, d);
  if (IsUndecided(result)) {
    CasFreeTree(result);
    result = ConstantTermBySeries(operands[0], operands[1], point);
  }
  CasFreeTree(point);
  if (IsUndecided(result)) {
    CasFreeTree(result);
    return node;
  }
  CasFreeTree(node);
  return FinalResult(result);
}

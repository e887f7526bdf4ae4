/*
 * Turns factor, rFactor and factorOut nodes into factored trees. Each handler runs argument guards
 * first, and these may already supply the final result. factor passes its argument to
 * CasFactorQuotient, while rFactor splits numerator from denominator and works on each through
 * CasRealFactorPart. With complex results not allowed, that method splits over the complex
 * numbers, joins the non-real factors in CasRegroupNonRealFactors and falls back to CasEvalFactor
 * if any stay non-real. CasTryLinearFactors serves CasFactorTree for sums with complex literals.
 * Trees are mostly consumed by the calls they are passed to, so a tree needed after a failed
 * attempt is copied beforehand.
 */
#include "backup/algebra/simplify/factor/cas_factor_commands.h"

#include <vector>

#include "backup/algebra/functions/complex/cas_complex_forms.h"
#include "backup/algebra/functions/predicates/cas_not_algebraic.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_flatten.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/print/cas_display.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/elementary/cas_log_passes.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/factor/cas_factor_expression.h"
#include "backup/algebra/simplify/factor/cas_factor_scope.h"
#include "backup/algebra/simplify/factor/cas_linear_factors.h"
#include "backup/algebra/simplify/guards/cas_arg_guards.h"
#include "backup/algebra/simplify/guards/cas_threading.h"
#include "backup/algebra/simplify/pipeline/cas_simplify_passes.h"
#include "backup/algebra/simplify/pipeline/cas_simplify_pipeline.h"
#include "backup/algebra/simplify/polynomial/cas_degree.h"
#include "backup/algebra/simplify/polynomial/cas_poly_gcd.h"
#include "backup/algebra/simplify/polynomial/cas_poly_internal.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"
#include "backup/algebra/simplify/sets/cas_operand_sets.h"

using namespace cas::poly;

namespace {

// The shared checks of factor and rFactor: 1 when *slot holds the result.
bool GuardUnary(CasNode** slot, std::uint8_t opcode) {
  CasNode* node = *slot;
  if (node == nullptr || node->opcode != opcode || node->count != 1) CasRaiseError(kCasErrInternal);
  if (node->u.links.first->opcode == kOpList) {
    *slot = CasThreadOverOperands(node);
    return true;
  }
  if (node->u.links.first->opcode == kOpMatrix) {
    *slot = CasMapOverMatrix(node);
    return true;
  }
  return CasCheckUnaryArgRel(slot) != 0;
}

CasNode* ComplexExpandToSum(CasNode* t) { return CasComplexFormToSum(CasComplexExpandTree(t)); }

bool IsRelationOpcode(std::uint8_t op) {
  return op == kOpEqual || op == kOpNotEqual || op == kOpLess || op == kOpGreater || op == kOpLessEqual ||
         op == kOpGreaterEqual;
}

// S / f times f: raw in Assistant mode, else expanded and multiplied.
CasNode* FactorOutOf(CasNode* side, const CasNode* f, bool assist) {
  if (assist) return CasNewBinaryRaw(kOpProduct, CasNewBinaryRaw(kOpDivide, side, CasCopyTree(f)), CasCopyTree(f));
  // side is consumed and f is only copied, so one f can serve both sides of a relation. The
  // quotient is expanded before it is multiplied back: (x^2 + x) with f = x gives x + 1, then x*(x
  // + 1).
  return CasMakeProduct(CasEvaluate(CasExpand(CasMakeQuotient(side, CasCopyTree(f)))), CasCopyTree(f));
}

}  // namespace

CasNode* CasEvalFactor(CasNode* node, int mode) {
  if (GuardUnary(&node, kOpFactor)) return node;
  CasNode* argument = CasUnwrap(node);
  CasNode* result = nullptr;
  {
    // The braces end the scope before CasLogPass, so only the factoring itself runs with the
    // factor flag set.
    cas::FactorActiveScope active(1);
    result = CasFactorQuotient(argument, mode);
  }
  return CasLogPass(result);
}

CasNode* CasEvalFactorCommand(CasNode* node) { return CasEvalFactor(node, 1); }

CasNode* CasEvalRFactor(CasNode* node) {
  if (GuardUnary(&node, kOpRFactor)) return node;
  return CasRealFactor(CasUnwrap(node), 1);
}

CasNode* CasRealFactor(CasNode* t, int mode) {
  if (CasIsExpanded(t) == 0) t = CasToCommonDenominator(t);
  CasNode* numerator = nullptr;
  CasNode* denominator = nullptr;
  CasSplitNumDen(t, &numerator, &denominator);
  const bool numberN = CasIsRealNumber(numerator) != 0;
  const bool numberD = CasIsRealNumber(denominator) != 0;
  // A number is factored only when the other part is a number too: 6/35 has both parts factored,
  // but in 6/(x^2 - 2) the 6 stays as it is and only the denominator is worked on.
  if (numberN && numberD) {
    numerator = CasRealFactorPart(numerator, mode);
    denominator = CasRealFactorPart(denominator, mode);
  } else {
    if (!numberN) numerator = CasRealFactorPart(numerator, mode);
    if (!numberD) denominator = CasRealFactorPart(denominator, mode);
  }
  return CasReleaseHoldsAndEval(CasMakeQuotient(numerator, denominator));
}

CasNode* CasRealFactorPart(CasNode* x, int mode) {
  // True when complex results are currently not allowed. They must then be allowed for the split
  // alone, and a non-real outcome cannot be returned.
  const bool owns = CasComplexAllowed() == 0;
  CasNode* atoms = CasCollectNameAtoms(x);
  if (atoms->count != 1) {
    CasFreeTree(atoms);
    // CasEvalFactor checks for a one-operand factor node, hence the wrapping. Plain numbers,
    // having no name, also take this way, and there mode decides how far integers are factored.
    return CasEvalFactor(CasNewUnary(kOpFactor, x), mode);
  }
  CasNode* v = CasPopFirstOperand(atoms);
  CasFreeTree(atoms);
  CasNode* result = nullptr;
  if (owns) {
    // CasSplitLinearFactors takes x over, so the copy is what remains to be factored if the split
    // ends non-real.
    CasNode* fallback = CasCopyTree(x);
    bool nonReal = false;
    {
      // The scope closes before the fallback below, which must run under the caller's own mode
      // rather than with complex results allowed.
      cas::ModeScope scope;
      scope.ComplexAllowed(1);
      result = CasRegroupNonRealFactors(CasSplitLinearFactors(x, v));
      nonReal = CasContainsNonReal(result) != 0;
    }
    if (nonReal) {
      CasFreeTree(result);
      result = CasEvalFactor(CasNewUnary(kOpFactor, fallback), mode);
    } else {
      CasFreeTree(fallback);
    }
  } else {
    result = CasSplitLinearFactors(x, v);
  }
  CasFreeTree(v);
  return CasReleaseHoldsAndEval(CasNormalizeLinearFactors(result));
}

// Real factors are set aside and the non-real ones multiplied two by two in the order they stand:
// x - i and x + i give x^2 + 1. A result that is still non-real is returned as well, so the caller
// has to test for it. Anything but a product comes back unchanged.
CasNode* CasRegroupNonRealFactors(CasNode* t) {
  if (t->opcode != kOpProduct) return t;
  CasNode* real = CasNewOne();
  std::vector<CasNode*> nonReal;
  for (CasNode* f : Operands(t)) {
    if (CasContainsNonReal(f) != 0)
      nonReal.push_back(CasCopyTree(f));
    else
      real = CasMakeProduct(real, CasCopyTree(f));
  }
  CasFreeTree(t);
  if (nonReal.empty()) return real;
  CasNode* A = CasNewOne();
  CasNode* B = CasNewOne();
  for (std::size_t i = 0; i < nonReal.size(); i += 2) {
    // With an odd number of non-real factors the last has no partner and goes in as it is.
    if (i + 1 == nonReal.size()) {
      A = CasMakeProduct(A, nonReal[i]);
      break;
    }
    CasNode* pair = CasExpand(ComplexExpandToSum(CasMakeProduct(nonReal[i], nonReal[i + 1])));
    if (CasContainsNonReal(pair) != 0)
      B = CasMakeProduct(B, pair);
    else
      A = CasMakeProduct(A, pair);
  }
  // Neighbours need not be conjugates. From x - i, x - 2i, x + i, x + 2i both pairs stay non-real,
  // but together they multiply to x^4 + 5x^2 + 4, which CasFactorTree below can split again over
  // the reals.
  if (CasContainsNonReal(B) != 0) B = CasExpand(ComplexExpandToSum(B));
  CasNode* numerator = nullptr;
  CasNode* denominator = nullptr;
  CasSplitNumDen(CasMakeProduct(A, B), &numerator, &denominator);
  CasNode* regrouped = CasMakeQuotient(CasFactorTree(numerator), CasFactorTree(denominator));
  return CasMakeProduct(real, regrouped);
}

// Looks through sums, products and the bases of powers, so the root in (x + 2^(1/2))^3 is found.
// Exponents count only when they are literal fractions, and operands of other node kinds are not
// searched.
int CasHasRootInProduct(const CasNode* t) {
  if (t == nullptr) return 0;
  if (t->opcode == kOpPower && t->count == 2) {
    if (CasSecondOperand(t)->opcode == kOpFraction) return 1;
    return CasHasRootInProduct(t->u.links.first);
  }
  if (t->opcode == kOpSum || t->opcode == kOpProduct) {
    for (const CasNode* f : Operands(t))
      if (CasHasRootInProduct(f) != 0) return 1;
  }
  return 0;
}

CasNode* CasTryLinearFactors(CasNode* t) {
  CasNode* atoms = CasCollectNameAtoms(t);
  if (atoms->count != 1) {
    CasFreeTree(atoms);
    return t;
  }
  CasNode* v = CasPopFirstOperand(atoms);
  CasFreeTree(atoms);
  // Nothing is left to split at degree 1 or below, unless a complex literal is present.
  if (CasTotalDegree(t, v) <= 1 && CasTreeHasOpcode(t, kOpComplex) == 0) {
    CasFreeTree(v);
    return t;
  }
  CasNode* candidate = nullptr;
  {
    cas::ModeScope scope;
    scope.ComplexMode(1);
    // The split works on a copy because t itself is the answer whenever the candidate is rejected.
    candidate = CasSplitLinearFactors(CasCopyTree(t), v);
  }
  CasFreeTree(v);
  // Roots that need radicals, sines or cosines make the result harder to read than the sum, so x^2
  // - 2 stays whole while x^2 + 1 may become (x - i)*(x + i).
  if (CasHasRootInProduct(candidate) != 0 || CasTreeHasOpcode(candidate, kOpSin) != 0 ||
      CasTreeHasOpcode(candidate, kOpCos) != 0) {
    CasFreeTree(candidate);
    return t;
  }
  CasFreeTree(t);
  CasNode* distributed = CasCopyTree(candidate);
  CasDistributeCoefficientPass(&distributed);
  // The distributed form must be strictly simpler to win; on a tie the candidate stays.
  if (CasComplexityMeasure(distributed) < CasComplexityMeasure(candidate)) {
    CasFreeTree(candidate);
    return distributed;
  }
  CasFreeTree(distributed);
  return candidate;
}

CasNode* CasEvalFactorOut(CasNode* node) {
  if (node == nullptr || node->opcode != kOpFactorOut || node->count != 2) CasRaiseError(kCasErrInternal);
  if (CasIsNotAlgebraic(CasSecondOperand(node)) != 0) return CasReplaceByError(node, kCasErrArgumentType);
  if (CasCheckBinaryArgsEq(&node) != 0) return node;
  CasNode* e = nullptr;
  CasNode* f = nullptr;
  CasSplitBinary(node, &e, &f);
  const bool assist = CasIsAssistMode() != 0;
  CasNode* result = nullptr;
  if (IsRelationOpcode(e->opcode) && e->count == 2) {
    CasNode* left = nullptr;
    CasNode* right = nullptr;
    // Read before CasSplitBinary takes e apart.
    const std::uint8_t op = e->opcode;
    CasSplitBinary(e, &left, &right);
    // Each side is divided by f and multiplied by it again, so its value is kept and an inequality
    // needs no reversal, even for negative f. This path returns without the display sort and the
    // flag set below.
    result = CasNewBinaryRaw(op, FactorOutOf(left, f, assist), FactorOutOf(right, f, assist));
    CasFreeTree(f);
    return result;
  }
  result = FactorOutOf(e, f, assist);
  CasFreeTree(f);
  result = CasDisplaySort(result);
  // Set on the node that CasDisplaySort returns, which need not be the one passed in.
  result->flags |= kCasFlagKeepShape;
  return result;
}

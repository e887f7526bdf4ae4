// The rules for ln and log, for the trigonometric and hyperbolic functions
// and their inverses (rewritten through exponentials and logarithms), and
// for every other function through successive derivatives.

#include "backup/algebra/calculus/diff/cas_derivative.h"
#include "backup/algebra/calculus/limits/cas_limit.h"
#include "backup/algebra/calculus/series/cas_series.h"
#include "backup/algebra/calculus/series/cas_series_internal.h"
#include "backup/algebra/calculus/series/cas_series_kept.h"
#include "backup/algebra/calculus/series/cas_series_node.h"
#include "backup/algebra/calculus/series/cas_series_rules.h"
#include "backup/algebra/calculus/series/cas_series_terms.h"
#include "backup/algebra/functions/complex/cas_complex_forms.h"
#include "backup/algebra/functions/trig/cas_trig_rewrite.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/simplify/canonical/cas_infinite_power.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/expand/cas_expand.h"

using namespace cas::series;

namespace {

// Only an integer node counts, so a zero of another number kind does not end the derivative loop
// in CasSeriesByDerivatives.
bool IsIntegerZero(const CasNode* node) { return node->opcode == kOpInteger && CasIsZero(node) != 0; }

CasNode* SingleTerm(CasNode* exponent, CasNode* coefficient) {
  CasNode* list = NewEmptyList();
  CasSeriesSetTerm(list, exponent, coefficient);
  return list;
}

// Takes ownership of the expression: a live node gets it back as its own, while for a failed one
// it is freed. Callers can thus end every path with this call without a leak.
CasNode* Finish(CasNode* node, CasNode* expression) {
  if (!IsFailed(node)) SetExpression(node, expression);
  else CasFreeTree(expression);
  return node;
}

// ---- tidying of rewritten coefficients ----

// exp(i u) forms back to sin and cos.
CasNode* ExpToTrig(CasNode* tree) { return CasExpToTrig(tree); }

// Each coefficient is rewritten on a copy, and the copy wins only when it has strictly fewer
// nodes. A failed node has no terms to walk, hence the early return.
void TidyTrig(CasNode* node) {
  if (IsFailed(node)) return;
  for (CasNode* term : Operands(TermsOf(node))) {
    CasNode** slot = &term->u.links.cells->operand;
    CasNode* rewritten = CasExpand(ExpToTrig(CasCopyTree(*slot)));
    // After the swap the local holds whichever form lost, so the one free below serves both
    // outcomes.
    if (CasCountNodes(rewritten) < CasCountNodes(*slot)) std::swap(*slot, rewritten);
    CasFreeTree(rewritten);
  }
}

// Works like TidyTrig but splits complex forms into a sum, for the logarithms that asin and acos
// are rewritten to.
void TidyComplex(CasNode* node) {
  if (IsFailed(node)) return;
  for (CasNode* term : Operands(TermsOf(node))) {
    CasNode** slot = &term->u.links.cells->operand;
    // Such a coefficient is left exactly as the expansion produced it.
    if (CasHasNonAlgebraicForm(*slot) != 0) continue;
    CasNode* split = CasComplexFormToSum(CasComplexExpandTree(CasCopyTree(*slot)));
    if (CasCountNodes(split) < CasCountNodes(*slot)) std::swap(*slot, split);
    CasFreeTree(split);
  }
}

// ---- rewriting ----

CasNode* ExpOf(CasNode* exponent) { return CasMakePower(CasNewE(), exponent); }
// This helper and its neighbours consume their argument; Square alone takes a const tree and
// copies it, so its caller still owns u.
CasNode* ImagTimes(CasNode* u) { return CasMakeProduct(CasNewImagUnit(), u); }
CasNode* Half(CasNode* u) { return CasMakeProduct(CasNewHalf(), u); }
CasNode* Ln(CasNode* u) { return CasMakeUnary(kOpLn, u); }
CasNode* Sqrt(CasNode* u) { return CasMakePower(u, CasNewHalf()); }
CasNode* Square(const CasNode* u) { return CasMakePower(CasCopyTree(u), CasNewTwo()); }

// c e^(k u) + d e^(-k u), k = i or 1; the two powers made once per
// expansion where they may be kept.
CasNode* ExpPair(const CasNode* node, const CasNode* u, bool imaginary, CasNode* c, CasNode* d) {
  // Both c and d are consumed on every path, while u is only read.
  const bool keep = ExpPairMayBeKept(node, u);
  CasNode* plusPower = nullptr;
  CasNode* minusPower = nullptr;
  if (!keep || !KeptExpPair(u, imaginary, &plusPower, &minusPower)) {
    // The minus exponent is derived from a copy of the plus exponent, so the factor i is put in
    // only once: for u = 2x the pair is 2ix and -2ix.
    CasNode* plus = imaginary ? ImagTimes(CasCopyTree(u)) : CasCopyTree(u);
    CasNode* minus = CasMakeProduct(CasNewMinusOne(), CasCopyTree(plus));
    if (!keep) return CasMakeSum(CasMakeProduct(c, ExpOf(plus)), CasMakeProduct(d, ExpOf(minus)));
    plusPower = ExpOf(plus);
    minusPower = ExpOf(minus);
    KeepExpPair(u, imaginary, plusPower, minusPower);
  }
  return CasMakeSum(CasMakeProduct(c, plusPower), CasMakeProduct(d, minusPower));
}

// f / g as a raw product, so that the quotient is not folded back into tan.
CasNode* RawQuotient(CasNode* f, CasNode* g) {
  return CasNewBinaryRaw(kOpProduct, f, CasNewBinaryRaw(kOpPower, g, CasNewMinusOne()));
}

// i u + (1 - u^2)^(1/2)
CasNode* ArcSinLogArgument(const CasNode* u) {
  return CasMakeSum(ImagTimes(CasCopyTree(u)), Sqrt(CasMakeDifference(CasNewOne(), Square(u))));
}

// Tells CasSeriesTrig which clean-up the coefficients need after the rewritten form has been
// expanded.
enum class TidyKind { kNone, kTrig, kComplex };

// Builds a new tree and leaves u with the caller. Each opcode that ApplyRule sends to
// CasSeriesTrig needs a case here, or the expansion ends in an internal error.
CasNode* Rewrite(const CasNode* node, std::uint8_t op, const CasNode* u, TidyKind* tidy) {
  *tidy = TidyKind::kNone;
  switch (op) {
    case kOpSin: {
      *tidy = TidyKind::kTrig;
      // sin u = (e^(iu) - e^(-iu)) / (2i), so c is 1/(2i) and d is its negative.
      CasNode* c = CasMakeQuotient(CasNewOne(), CasMakeProduct(CasNewTwo(), CasNewImagUnit()));
      CasNode* d = CasMakeProduct(CasNewMinusOne(), CasCopyTree(c));
      return ExpPair(node, u, true, c, d);
    }
    case kOpCos:
      *tidy = TidyKind::kTrig;
      return ExpPair(node, u, true, CasNewHalf(), CasNewHalf());
    case kOpTan:
      // The sine and cosine are built as plain function nodes, so they are expanded by their own
      // rules, which also tidy them; that is why no tidying is asked for here.
      return RawQuotient(CasNewUnary(kOpSin, CasCopyTree(u)), CasNewUnary(kOpCos, CasCopyTree(u)));
    case kOpSinh:
      *tidy = TidyKind::kTrig;
      return ExpPair(node, u, false, CasNewHalf(), CasNewMinusHalf());
    case kOpCosh:
      *tidy = TidyKind::kTrig;
      return ExpPair(node, u, false, CasNewHalf(), CasNewHalf());
    case kOpTanh:
      return RawQuotient(CasNewUnary(kOpSinh, CasCopyTree(u)), CasNewUnary(kOpCosh, CasCopyTree(u)));
    case kOpAsin:
      *tidy = TidyKind::kComplex;
      // asin u = ln(iu + (1 - u^2)^(1/2)) / i.
      return CasMakeQuotient(Ln(ArcSinLogArgument(u)), CasNewImagUnit());
    case kOpAcos:
      *tidy = TidyKind::kComplex;
      // acos u = pi/2 - asin u, and -1/i = i turns the subtraction into adding i times the same
      // logarithm.
      return CasMakeSum(CasNewHalfPi(), ImagTimes(Ln(ArcSinLogArgument(u))));
    case kOpAtan: {
      CasNode* minus = Ln(CasMakeDifference(CasNewOne(), ImagTimes(CasCopyTree(u))));
      CasNode* plus = Ln(CasMakeSum(CasNewOne(), ImagTimes(CasCopyTree(u))));
      // atan u = (i/2) (ln(1 - iu) - ln(1 + iu)). At u = 1 the logarithms differ by -i pi/2, which
      // gives pi/4.
      return CasMakeProduct(Half(CasNewImagUnit()), CasMakeDifference(minus, plus));
    }
    case kOpAsinh:
      return Ln(CasMakeSum(CasCopyTree(u), Sqrt(CasMakeSum(CasNewOne(), Square(u)))));
    case kOpAcosh: {
      // The two roots must stay apart: at u = -2 their product is i * i 3^(1/2) = -3^(1/2),
      // whereas one root of u^2 - 1 would give +3^(1/2) and so another value of acosh.
      CasNode* roots = CasMakeProduct(Sqrt(CasMakeSum(CasCopyTree(u), CasNewOne())),
                                      Sqrt(CasMakeDifference(CasCopyTree(u), CasNewOne())));
      return Ln(CasMakeSum(CasCopyTree(u), roots));
    }
    case kOpAtanh:
      return Half(CasMakeDifference(Ln(CasMakeSum(CasNewOne(), CasCopyTree(u))),
                                    Ln(CasMakeDifference(CasNewOne(), CasCopyTree(u)))));
    default:
      CasRaiseError(kCasErrInternal);
  }
}

// sin(u) ~ u near a zero of u, for a first-order request outside a sum.
bool SinShortcutApplies(const CasNode* node, const CasNode* u, int order, const std::uint8_t* flag) {
  // A set flag rules the shortcut out, and CasSeriesSum sets it before it expands its terms. There
  // the leading terms may cancel, as in sin(x) - x, and putting x for sin(x) would lose the -x^3/6
  // that remains.
  if (*flag != 0 || order != 1 || CasIsZero(PointOf(node)) == 0) return false;
  CasNode* value = CasSubstituteFreeAndEval(CasCopyTree(u), VariableOf(node), PointOf(node));
  // Plain substitution can give an error where u still tends to a value, so the limit at the point
  // decides instead.
  if (value->opcode == kOpError) {
    CasFreeTree(value);
    value = CasLimitAt(CasCopyTree(u), CasCopyTree(VariableOf(node)), CasCopyTree(PointOf(node)), CasNewOne(), 0);
  }
  // A null value counts as not zero, and the full rewriting is then used.
  const bool zero = value != nullptr && CasIsZero(value) != 0;
  CasFreeTree(value);
  return zero;
}

// Null, an undefined part or an infinity anywhere in the tree rules the value out, not just at its
// root.
bool HoldsFailure(const CasNode* value) {
  return value == nullptr || CasHasUndefinedPart(value) != 0 || CasTreeHasOpcode(value, kOpInfinity) != 0 ||
         CasTreeHasOpcode(value, kOpUndefined) != 0;
}

// The value at the point, with the indeterminate-power flag of this
// evaluation alone (an earlier step's setting is kept for the caller).
CasNode* ValueAtPoint(const CasNode* tree, const CasNode* node, bool* indeterminate) {
  // The flag is global state, so it is cleared first; otherwise a setting left by an earlier
  // evaluation would be taken for this one's.
  const int saved = CasGetIndeterminateOneFlag();
  CasSetIndeterminateOneFlag(0);
  CasNode* value = CasSubstituteFreeAndEval(CasCopyTree(tree), VariableOf(node), PointOf(node));
  *indeterminate = CasGetIndeterminateOneFlag() != 0;
  // The flag ends up set if it was set before or if this evaluation set it, so neither event is
  // lost to the caller.
  CasSetIndeterminateOneFlag(saved != 0 || *indeterminate ? 1 : 0);
  return value;
}

// The constant term of a Taylor series of f(u) is f(u(a)) itself: written
// so (tan^-1(a), sinh(e)) rather than through the logarithms or powers of e
// of the rewriting, it cancels against the same value typed beside it. The
// other coefficients are derivatives, the same whatever form the rewriting
// took. Nothing changes where the value cannot be had (a branch point, a
// non-real value in Real mode), is no shorter, or the series is no Taylor
// series.
void PutValueAtPoint(CasNode* node, std::uint8_t op, const CasNode* argument) {
  // With the error frames used up, the guarded evaluation below is not started, and the constant
  // term stays as the rewriting left it.
  if (IsFailed(node) || CasErrorDepth() >= kCasErrorFrameSlots) return;
  CasNode* terms = TermsOf(node);
  const CasNode* lowest = LowestExponent(terms);
  // The lowest exponent must be the integer 0. A series such as x - x^3/6 starts at exponent 1 and
  // has no constant term to replace, and a negative or fractional exponent means it is no Taylor
  // series.
  if (lowest == nullptr || lowest->opcode != kOpInteger || CasIsZero(lowest) == 0 ||
      CasSeriesHasFractionalExponent(terms) != 0)
    return;
  CasNode* value = nullptr;
  // An error while evaluating the function must not end the whole expansion, since the value is
  // only a nicer form of a coefficient already known.
  const CasErrorCode code = cas::RunGuarded([&] {
    bool indeterminate = false;
    CasNode* at = ValueAtPoint(argument, node, &indeterminate);
    // The argument's value is checked before the function is applied to it; it is freed here
    // because nothing else takes it over on this path.
    if (indeterminate || HoldsFailure(at) || CasTreeHasOpcode(at, kOpError) != 0) {
      CasFreeTree(at);
      return;
    }
    value = CasEvaluate(CasMakeUnary(op, at));
  });
  // A user break or lack of memory concerns the whole calculation and is raised again; other
  // errors just leave the coefficient alone.
  if (code == kCasErrBreak || code == kCasErrMemory) CasRaiseError(code);
  if (code != kCasOk || value == nullptr) return;
  // The shorter form stays: sinh(ln 2) would replace 3/4.
  CasNode* zero = CasNewZero();
  // This coefficient has already been tidied, so the lengths compared are those of the final
  // forms.
  CasNode* current = CasSeriesCoefficient(terms, zero);
  const bool shorter = CasCountNodes(value) < CasCountNodes(current);
  CasFreeTree(current);
  if (!shorter || HoldsFailure(value) || CasTreeHasOpcode(value, kOpError) != 0 ||
      CasTreeHasOpcode(value, kOpReal) != 0) {
    CasFreeTree(zero);
    CasFreeTree(value);
    return;
  }
  // Both trees pass to the list here, which is why only the early return above frees them.
  CasSeriesSetTerm(terms, zero, value);
}

}  // namespace

// With l = ln u, the identity u l' = u' gives each coefficient from the earlier ones: i u0 l_i = i
// u_i - f, where f is the sum of k l_k u_(i-k) for k from 1 to i - 1. For u = 1 + x, l_1 = 1 and
// l_2 = (2*0 - 1*1*1) / (2*1) = -1/2.
CasNode* CasSeriesLn(CasNode* node, int order, std::uint8_t* flag) {
  NeedSeriesNode(node);
  // The logarithm is taken out and kept whole while the node carries just its argument; Finish
  // puts it back at the end.
  CasNode* ln = TakeOperandAt(node, kExpression);
  Need(ln->opcode == kOpLn && ln->count == 1);
  ReplaceOperandAt(node, kExpression, CasCopyTree(ln->u.links.first));
  node = ExpandAt(node, order, flag);
  if (IsFailed(node)) return Finish(node, ln);
  CasNode* u = TermsOf(node);
  // The recurrence divides by u0, so u must start with a constant term. A zero or pole of u at the
  // point, as with ln(x) at 0, makes the series fail.
  if (u->count == 0 || CasSeriesHasFractionalExponent(u) != 0 || LowestExponent(u)->opcode != kOpInteger ||
      CasIsZero(LowestExponent(u)) == 0)
    return Finish(FailSeries(node), ln);
  CasNode* u0 = CasSeriesCoefficientAt(u, 0);
  if (u->count == 1) {
    SetTerms(node, SingleTerm(CasNewZero(), Ln(u0)));
    SetBoundExact(node);
    return Finish(node, ln);
  }
  CasNode* l = SingleTerm(CasNewZero(), Ln(CasCopyTree(u0)));
  CasSeriesWeights weights;
  for (int i = 1; i <= order; ++i) {
    // Reads the coefficients of l set in earlier rounds, so the loop has to run upwards from 1.
    CasNode* f = CasSeriesConvolveInner(u, l, i, &weights);
    CasNode* g = CasMakeProduct(Int(i), CasSeriesCoefficientAt(u, i));
    // For i = 1 the factor i is left out, since the divisor is u0 itself.
    CasNode* divisor = i == 1 ? CasCopyTree(u0) : CasMakeProduct(Int(i), CasCopyTree(u0));
    CasNode* h = CasMakeQuotient(CasMakeDifference(g, f), divisor);
    // Shortened before it is stored, because each coefficient goes into the later ones and a long
    // form would grow from step to step.
    CasSeriesSetTerm(l, Int(i), CasShortenRecurrenceCoefficient(h));
  }
  // The weights are shared by all rounds of the loop and can be freed only once it has ended.
  weights.Free();
  CasFreeTree(u0);
  // The new list replaces the terms that u points to, so u must not be read after this.
  SetTerms(node, l);
  SetBoundInt(node, order + 1);
  return Finish(node, ln);
}

// Uses log u = ln u * log e and leaves the work to the product rule.
CasNode* CasSeriesLog(CasNode* node, int order, std::uint8_t* flag) {
  NeedSeriesNode(node);
  const CasNode* log = ExpressionOf(node);
  Need(log->opcode == kOpLog && log->count == 1);
  CasNode* logOfE = CasMakeUnary(kOpLog, CasNewE());
  CasNode* ln = CasNewUnary(kOpLn, CasCopyTree(log->u.links.first));
  // The raw product keeps its opcode whatever log e comes to, as CasSeriesProduct requires. The
  // argument was copied beforehand, since the old logarithm goes when the expression is replaced.
  SetExpression(node, CasNewBinaryRaw(kOpProduct, ln, logOfE));
  return CasSeriesProduct(node, order, flag);
}

// Replaces the function by its exponential or logarithmic form, expands that, then tidies the
// coefficients and puts the function back as the expression.
CasNode* CasSeriesTrig(CasNode* node, int order, std::uint8_t* flag) {
  NeedSeriesNode(node);
  CasNode* function = ExpressionOf(node);
  Need(function->count == 1);
  const std::uint8_t op = function->opcode;
  const CasNode* u = function->u.links.first;
  // Near such a zero u and sin(u) share the first-order term, so expanding u alone is enough and
  // the exponentials are avoided.
  if (op == kOpSin && SinShortcutApplies(node, u, order, flag)) {
    SetExpression(node, CasCopyTree(u));
    node = ExpandAt(node, order, flag);
    TidyTrig(node);
    return node;
  }
  TidyKind tidy = TidyKind::kNone;
  CasNode* rewritten = Rewrite(node, op, u, &tidy);
  // The copy has to be made before the expression is replaced, because function and u both point
  // into the old one.
  CasNode* original = CasCopyTree(function);
  SetExpression(node, rewritten);
  node = ExpandAt(node, order, flag);
  if (tidy == TidyKind::kTrig) TidyTrig(node);
  if (tidy == TidyKind::kComplex) TidyComplex(node);
  // Comes after the tidying, as it replaces the constant term only by something shorter than its
  // present form.
  PutValueAtPoint(node, op, original->u.links.first);
  // The function is the node's expression again, as a power's is: a caller
  // that expands the node further (a quotient by (x - a)^k) then comes back
  // here, and the constant term is again the value as typed, not the
  // rewriting's logarithms, which would not cancel against it.
  if (IsFailed(node))
    CasFreeTree(original);
  else
    SetExpression(node, original);
  return node;
}

// Builds the Taylor series directly, the coefficient of (x - a)^i being the i-th derivative at a
// divided by i!. It fails as soon as the function or a needed derivative has no usable value at
// the point.
CasNode* CasSeriesByDerivatives(CasNode* node, int order) {
  NeedSeriesNode(node);
  const CasNode* variable = VariableOf(node);
  CasNode* current = CasCopyTree(ExpressionOf(node));
  bool indeterminate = false;
  CasNode* value = ValueAtPoint(current, node, &indeterminate);
  if (indeterminate || HoldsFailure(value)) {
    CasFreeTree(value);
    CasFreeTree(current);
    return FailSeries(node);
  }
  CasNode* list = SingleTerm(CasNewZero(), value);
  CasNode* factorial = CasNewOne();
  for (int i = 1; i <= order; ++i) {
    // The derivative replaces the tree it was made from, so each round differentiates the previous
    // result once.
    current = CasDerivative(current, variable);
    // The running product holds i! for this round: 1, 2, 6, 24.
    factorial = CasMakeProduct(factorial, Int(i));
    // A derivative operator left in the tree means the function could not be fully differentiated,
    // so there is nothing to evaluate.
    if (IsFailed(current) || CasTreeHasOpcode(current, kOpDiff) != 0) {
      CasFreeTree(current);
      CasFreeTree(factorial);
      CasFreeTree(list);
      return FailSeries(node);
    }
    // Once a derivative is identically zero all later ones are too; the list is complete and the
    // bound below still holds.
    if (IsIntegerZero(current)) break;
    CasNode* derivativeValue = ValueAtPoint(current, node, &indeterminate);
    if (indeterminate || HoldsFailure(derivativeValue)) {
      CasFreeTree(derivativeValue);
      CasFreeTree(current);
      CasFreeTree(factorial);
      CasFreeTree(list);
      return FailSeries(node);
    }
    // The quotient consumes its operands, so it gets a copy and the running factorial survives for
    // the next round.
    CasSeriesSetTerm(list, Int(i), CasMakeQuotient(derivativeValue, CasCopyTree(factorial)));
  }
  CasFreeTree(current);
  CasFreeTree(factorial);
  SetTerms(node, list);
  SetBoundInt(node, order + 1);
  return node;
}

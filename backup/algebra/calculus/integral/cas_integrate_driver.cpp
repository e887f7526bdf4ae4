/*
 * Integrates an expression into an antiderivative plus a leftover that no rule could handle, by
 * chaining families of rules so that each gets only what the one before left behind. The driver
 * runs a substitution, then a pass of power, rational, kernel, table, product and root rules, and
 * retries a leftover in rewritten forms. A pass can call the driver again for tangent integrands,
 * so the two recurse into each other, held back by a nesting counter in the shared calculus state.
 * Rewrites that may be rejected work on a copy, so the leftover survives a failed attempt.
 */
#include "backup/algebra/calculus/integral/cas_integrate_driver.h"

#include "backup/algebra/calculus/cas_calculus_start.h"
#include "backup/algebra/calculus/integral/cas_integrate_kernels.h"
#include "backup/algebra/calculus/integral/cas_integrate_parts.h"
#include "backup/algebra/calculus/integral/cas_integrate_rational.h"
#include "backup/algebra/calculus/integral/cas_integrate_roots.h"
#include "backup/algebra/calculus/integral/cas_integrate_subst.h"
#include "backup/algebra/calculus/integral/cas_integrate_table.h"
#include "backup/algebra/calculus/shared/cas_poly_test.h"
#include "backup/algebra/functions/complex/cas_complex_forms.h"
#include "backup/algebra/functions/trig/cas_tan_to_sin_cos.h"
#include "backup/algebra/functions/trig/cas_trig_rewrite.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"

namespace {

// Null and the integer 0 both count as empty, so a slot that was never filled and a finished
// remainder pass the same test.
bool DriverIsNothing(const CasNode* t) { return t == nullptr || CasIsSmallInt(t, 0) != 0; }
bool DriverHolds(const CasNode* tree, const CasNode* x) { return CasTreeContains(x, tree) != 0; }
// The driver's retry stages skip a remainder that still holds a derivative.
bool HoldsDiff(const CasNode* t) { return CasTreeHasOpcode(t, kOpDiff) != 0; }

// a + b, where the integer 0 stands for nothing.
CasNode* Add(CasNode* a, CasNode* b) {
  // Takes both operands: the empty one is freed and the other is handed back uncopied, so the
  // caller must not use either pointer afterwards.
  if (DriverIsNothing(a)) {
    CasFreeTree(a);
    return b;
  }
  if (DriverIsNothing(b)) {
    CasFreeTree(b);
    return a;
  }
  return CasMakeSum(a, b);
}

// The first log(u) with u holding x, or null.
const CasNode* FindLog(const CasNode* t, const CasNode* x) {
  // A node is tested before its operands, so an outer log is found before one nested in its
  // argument. The result points into t and is valid only while t is unchanged.
  if (t == nullptr || CasIsLeaf(t)) return nullptr;
  if (t->opcode == kOpLog && t->count == 1 && DriverHolds(t, x)) return t;
  for (const CasNode* operand : cas::OperandsOf(t))
    if (const CasNode* found = FindLog(operand, x)) return found;
  return nullptr;
}

// log(u) as ln(u)/ln(10) everywhere, re-evaluated.
void LogsToLn(CasNode** slot, const CasNode* x) {
  while (const CasNode* found = FindLog(*slot, x)) {
    // found points into the tree that the replacement rewrites, so the pattern has to be a
    // separate copy.
    CasNode* old = CasCopyTree(found);
    CasNode* ln = CasMakeQuotient(CasMakeUnary(kOpLn, CasCopyTree(old->u.links.first)),
                                  CasMakeUnary(kOpLn, CasNewTen()));
    const int replaced = CasReplaceAndEval(slot, old, ln);
    CasFreeTree(old);
    CasFreeTree(ln);
    // A round that replaces nothing must end the loop, since the next search would find the same
    // log again.
    if (replaced == 0) break;
  }
}

// The one-pass nesting counter, raised for the life of a pass; a raise
// leaves it raised on purpose (the next pair resets it).
struct PassNesting {
  // No destructor lowers the counter, so each normal return of a pass has to call Leave() itself;
  // a return without it would use up one nesting level until the next reset.
  PassNesting() { ++cas::TheCalculusState().onePassNesting; }
  int Depth() const { return cas::TheCalculusState().onePassNesting; }
  void Leave() { --cas::TheCalculusState().onePassNesting; }
};

// s with x replaced by the substitution t(x), re-evaluated.
CasNode* BackSubstitute(CasNode* s, const CasNode* x, const CasNode* t) {
  return CasSubstituteFreeAndEval(s, x, t);
}

// The half-angle substitution on the integrand in the slot: accepted only
// when the substituted integrand integrates completely, since a remainder
// would be written in the new variable.
CasNode* TryHalfAngleOn(CasNode* integrand, const CasNode* x) {
  // On success the integrand in the slot is written in the new variable, still under the name x,
  // and t is the expression in the old x that this variable stands for.
  CasNode* t = CasTryHalfAngle(&integrand, x);
  if (t == nullptr) {
    CasFreeTree(integrand);
    return nullptr;
  }
  CasNode* r = nullptr;
  CasNode* s = CasIntegrateOnePass(integrand, x, &r);
  if (DriverIsNothing(s) || !DriverIsNothing(r)) {
    CasFreeTree(s);
    CasFreeTree(r);
    CasFreeTree(t);
    return nullptr;
  }
  CasFreeTree(r);
  s = BackSubstitute(s, x, t);
  CasFreeTree(t);
  return s;
}

// A pass's answer s and remainder r (both taken) replace the remainder R
// and add to total when accepted; otherwise both are dropped.
void Adopt(bool accepted, CasNode* s, CasNode* r, CasNode** R, CasNode** total) {
  if (accepted) {
    CasFreeTree(*R);
    *R = r;
    *total = Add(*total, s);
  } else {
    // The rule worked on a copy, so dropping its results leaves R and total as they were.
    CasFreeTree(s);
    CasFreeTree(r);
  }
}

bool IsReciprocalTan(const CasNode* f) {
  // Matches 1/tan(u) written as the power tan(u)^(-1). The count is tested before the second
  // operand is read.
  return f->opcode == kOpPower && f->count == 2 && f->u.links.first->opcode == kOpTan &&
         CasIsNegSmallInt(CasSecondOperand(f), 1) != 0;
}

// c tan(a x + b) by the table, -c ln|cos(a x + b)|/a, c/tan(a x + b) as
// c ln|sin(a x + b)|/a, and a sum of such terms beside others the table
// holds, or null. The substitution w = tan(a x + b) gives
// ln|1 + tan^2(a x + b)|/(2a) instead, whose limits at bounds that are
// names or degree angles could not be taken (a non-real result, or the
// pool exhausted), and whose value cancels digits.
CasNode* TanOfLinearArgument(const CasNode* f, const CasNode* x) {
  if (f == nullptr || CasTreeHasOpcode(f, kOpTan) == 0) return nullptr;
  if (f->opcode != kOpTan && f->opcode != kOpProduct && f->opcode != kOpSum && !IsReciprocalTan(f)) return nullptr;
  CasNode* r = nullptr;
  CasNode* s = f->opcode == kOpSum ? CasIntegrateTableSum(CasCopyTree(f), x, &r)
                                   : CasIntegrateTableTerm(CasCopyTree(f), x, &r);
  // A partial table answer is dropped too, so the caller either gets the whole integral or goes on
  // with f undivided. f itself is only borrowed here, as the table gets a copy.
  const bool whole = !DriverIsNothing(s) && DriverIsNothing(r);
  CasFreeTree(r);
  if (whole) return s;
  CasFreeTree(s);
  return nullptr;
}

}  // namespace

void CasResetOnePassNesting() { cas::TheCalculusState().onePassNesting = 0; }
int CasOnePassNesting() { return cas::TheCalculusState().onePassNesting; }

CasNode* CasIntegrateDriver(CasNode* f, const CasNode* x, int level, CasNode** remainder) {
  // Has to run ahead of the substitution, which consumes f and would claim these tangents first.
  if (CasNode* tan = TanOfLinearArgument(f, x)) {
    CasFreeTree(f);
    *remainder = CasNewZero();
    return tan;
  }
  // answer keeps what this first substitution finds and total collects what the later stages add;
  // they are joined at the end. R is the current leftover throughout, and once it is 0 the
  // remaining stages are skipped.
  CasNode* r1 = nullptr;
  CasNode* answer = CasIntegrateBySubstitution(f, x, level, &r1);
  CasNode* R = nullptr;
  CasNode* total = CasIntegrateOnePass(r1, x, &R);
  if (!DriverIsNothing(R)) {
    // The second substitution round starts one level up, so the repeat counts towards the level
    // bound.
    ++level;
    CasNode* next = nullptr;
    total = Add(total, CasIntegrateBySubstitution(R, x, level, &next));
    R = next;
  }
  // Trigonometric expansion (kept only when it changes the size without
  // more than doubling it), then collection.
  if (!DriverIsNothing(R) && !HoldsDiff(R) && CasHasTrigOrRootOf(R, x) != 0) {
    // c is the copy that gets rewritten, while R stays valid until a rewrite has produced an
    // antiderivative.
    CasNode* c = CasCopyTree(R);
    // A complex number rules out the expansion only; the collection further down still runs.
    if (CasTreeHasOpcode(c, kOpComplex) == 0) {
      const int before = CasCountNodes(c);
      c = CasTrigExpand(c);
      int flag = 0;
      c = CasCosPowersToTan(c, x, &flag);
      c = CasToCommonDenominator(c);
      const int after = CasCountNodes(c);
      // From 10 nodes, a result of 10 nodes or of 21 and more is thrown away, while one of 9 or 20
      // goes on to be integrated.
      if (after == before || after > 2 * before) {
        CasFreeTree(c);
        c = CasCopyTree(R);
      } else {
        CasNode* r = nullptr;
        CasNode* s = CasIntegrateBySubstitution(c, x, level + 1, &r);
        CasNode* r2 = nullptr;
        s = Add(s, CasIntegrateOnePass(r, x, &r2));
        // With nothing integrated, R keeps its form from before the expansion, and the expanded
        // leftover r2 serves only as input for the collection.
        if (DriverIsNothing(s)) {
          CasFreeTree(s);
          c = r2;
        } else {
          CasFreeTree(R);
          R = r2;
          total = Add(total, s);
          c = CasCopyTree(R);
        }
      }
    }
    // The expansion may just have finished the integral, in which case there is nothing left to
    // collect.
    if (DriverIsNothing(R)) {
      CasFreeTree(c);
    } else {
      c = CasTrigCollect(c);
      CasNode* r = nullptr;
      CasNode* s = CasIntegrateOnePass(c, x, &r);
      Adopt(!DriverIsNothing(s), s, r, &R, &total);
    }
  }
  // Exponential forms of trigonometric and hyperbolic functions beside a
  // logarithm or an exponential.
  if (!DriverIsNothing(R) && !HoldsDiff(R)) {
    const int kind = CasClassifyLogExp(R, x);
    if (kind != 0) {
      CasNode* r = nullptr;
      CasNode* s = CasIntegrateOnePass(CasTrigToExp(CasCopyTree(R)), x, &r);
      bool accepted = !DriverIsNothing(s);
      // Kind 1 comes from sine or cosine, whose exponential forms are complex, so its answer
      // counts only if it can be brought back to a form without complex numbers. Kind 2 comes from
      // sinh or cosh, whose exponentials are real, and needs no such test.
      if (accepted && kind == 1) {
        accepted = CasHasNonAlgebraicForm(s) == 0;
        if (accepted) {
          s = CasComplexToSum(s);
          accepted = CasTreeHasOpcode(s, kOpComplex) == 0;
        }
      }
      Adopt(accepted, s, r, &R, &total);
    }
  }
  // The half-angle substitution, on the collected form first.
  if (!DriverIsNothing(R) && !HoldsDiff(R)) {
    CasNode* s = TryHalfAngleOn(CasTrigCollect(CasCopyTree(R)), x);
    if (s == nullptr) s = TryHalfAngleOn(CasCopyTree(R), x);
    // TryHalfAngleOn returns complete answers only, so R can become 0 without losing a part of the
    // integrand.
    if (s != nullptr) {
      CasFreeTree(R);
      R = CasNewZero();
      total = Add(total, s);
    }
  }
  *remainder = R;
  return Add(answer, total);
}

CasNode* CasIntegrateOnePass(CasNode* f, const CasNode* x, CasNode** remainder) {
  PassNesting nesting;
  // The counter is raised before it is tested: a fourth nested pass sees depth 4 and runs, a fifth
  // sees 5 and hands f back as its remainder. An empty f takes the same way out.
  if (nesting.Depth() >= kCasOnePassNestingLimit || DriverIsNothing(f)) {
    nesting.Leave();
    *remainder = f;
    return CasNewZero();
  }
  CasNode* others = nullptr;
  CasNode* answer = CasIntegratePowerTerms(CasExpand(f), CasCopyTree(x), &others);
  if (others->opcode != kOpList || others->count == 0) {
    CasFreeTree(others);
    *remainder = CasNewZero();
    nesting.Leave();
    return answer;
  }
  CasNode* R2 = nullptr;
  answer = Add(answer, CasIntegrateRational(CasFromCoefficientList(others, CasCopyTree(x)), CasCopyTree(x), &R2));
  if (!DriverIsNothing(R2)) {
    const CasNode* leading = CasLeadingKernel(R2, x);
    // leading points into R2, which the rules below consume or rewrite, so the kernel has to be
    // copied.
    CasNode* K = leading == nullptr ? nullptr : CasCopyTree(leading);
    if (K != nullptr && (K->opcode == kOpLn || K->opcode == kOpLog) && K->count == 1) {
      if (K->opcode == kOpLog) LogsToLn(&R2, x);
      if (CasIsPolynomialIn(R2, K) != 0) answer = Add(answer, CasIntegratePolyInLn(R2, K, x, 0, &R2));
    } else if (K != nullptr && K->opcode == kOpDiff && K->count >= 2) {
      answer = Add(answer, CasIntegrateDiffForm(R2, CasCopyTree(K), x, &R2));
    } else if (K != nullptr && (K->opcode == kOpTan || K->opcode == kOpTanh) && K->count == 1) {
      CasNode* r = nullptr;
      // Sends a copy through the whole driver again with tangents written as sine over cosine. The
      // current pass stays counted meanwhile, which is what lets the nesting counter stop this
      // recursion. R2 is replaced only if something was integrated.
      CasNode* s = CasIntegrateDriver(CasTanToSinCos(CasCopyTree(R2)), x, kCasIntegrateFirstLevel, &r);
      if (!DriverIsNothing(s)) {
        answer = Add(answer, s);
        CasFreeTree(R2);
        R2 = r;
      } else {
        CasFreeTree(s);
        CasFreeTree(r);
      }
    }
    CasFreeTree(K);
  }
  if (!DriverIsNothing(R2)) {
    answer = Add(answer, CasIntegrateTableSum(R2, x, &R2));
    // A real zero is not the integer 0 that marks an empty remainder, so it is exchanged before
    // the tests that follow.
    if (R2->opcode == kOpReal && CasIsZero(R2) != 0) {
      CasFreeTree(R2);
      R2 = CasNewZero();
    }
  }
  CasNode* R = nullptr;
  if (DriverIsNothing(R2)) R = R2;
  else answer = Add(answer, CasIntegrateSumTerms(CasExpand(R2), x, &R));
  if (!DriverIsNothing(R) && CasCountNodes(R) <= kCasRootRuleNodeLimit) {
    // The root rules report two separate leftovers, and their sum becomes the remainder of the
    // pass.
    CasNode* r1 = nullptr;
    CasNode* r2 = nullptr;
    answer = Add(answer, CasIntegrateWithRoots(R, x, &r1, &r2));
    R = Add(r1, r2);
  }
  *remainder = R;
  nesting.Leave();
  return answer;
}

CasNode* CasIntegratePowerTerms(CasNode* f, CasNode* x, CasNode** others) {
  CasNode* list = CasBuildCoefficientList(f, x);
  CasNode* done = CasNewNode(kOpList, 0);
  CasNode* rest = CasNewNode(kOpList, 0);
  const bool real = CasGetComplexMode() == 1;
  std::vector<CasNode*> doneTerms;
  std::vector<CasNode*> restTerms;
  if (list->opcode == kOpList) {
    for (const CasNode* term : cas::OperandsOf(list)) {
      // Each entry is a pair of exponent and coefficient. For 3x^2 the pair (2, 3) becomes (3,
      // 3/3), which is rebuilt as x^3.
      const CasNode* e = term->u.links.first;
      const CasNode* c = CasSecondOperand(term);
      // x^x comes as the exponent x: no monomial, whatever the coefficient.
      if (DriverHolds(c, x) || DriverHolds(e, x)) {
        restTerms.push_back(CasCopyTree(term));
        continue;
      }
      CasNode* next = CasMakeSum(CasCopyTree(e), CasNewOne());
      CasNode* pair[2];
      // Exponent -1 would divide by zero in the power rule. For 5/x the pair (-1, 5) becomes (0, 5
      // ln|x|), and exponent 0 makes the rebuild keep the logarithm as a term without a power of
      // x.
      if (CasIsSmallInt(next, 0) != 0) {
        CasNode* ln = CasMakeUnary(kOpLn, real ? CasMakeUnary(kOpAbs, CasCopyTree(x)) : CasCopyTree(x));
        pair[0] = next;
        pair[1] = CasMakeProduct(CasCopyTree(c), ln);
      } else {
        pair[0] = next;
        pair[1] = CasMakeQuotient(CasCopyTree(c), CasCopyTree(next));
      }
      doneTerms.push_back(CasNewNodeOver(kOpList, pair));
    }
  }
  CasFreeTree(list);
  cas::SetOperands(done, doneTerms);
  cas::SetOperands(rest, restTerms);
  *others = rest;
  // x is used up on both ways out: freed here, or handed to the rebuild below.
  if (doneTerms.empty()) {
    CasFreeTree(done);
    CasFreeTree(x);
    return CasNewZero();
  }
  return CasFromCoefficientList(done, x);
}

CasNode* CasIntegrateSumTerms(CasNode* f, const CasNode* x, CasNode** remainder) {
  if (f->opcode != kOpSum) return CasIntegrateProductTerm(f, x, remainder);
  std::vector<CasNode*> antiderivatives;
  std::vector<CasNode*> remainders;
  std::vector<CasNode*> terms;
  // The terms are copied out before f is freed, because the product rule takes ownership of the
  // term it gets.
  for (const CasNode* term : cas::OperandsOf(f)) terms.push_back(CasCopyTree(term));
  CasFreeTree(f);
  for (CasNode* term : terms) {
    CasNode* r = nullptr;
    antiderivatives.push_back(CasIntegrateProductTerm(term, x, &r));
    remainders.push_back(r);
  }
  CasNode* answer = CasNewNode(kOpSum, 0);
  // A term that no rule could integrate adds 0 to the answer and itself to the remainder, so one
  // failure does not spoil the others.
  cas::SetOperands(answer, antiderivatives);
  CasNode* R = CasNewNode(kOpSum, 0);
  cas::SetOperands(R, remainders);
  *remainder = CasSimplifySum(R);
  return CasSimplifySum(answer);
}

CasNode* CasIntegrateProductTerm(CasNode* p, const CasNode* x, CasNode** remainder) {
  if (p->opcode != kOpProduct) {
    *remainder = p;
    return CasNewZero();
  }
  if (CasIsRationalIn(p, x) != 0) return CasIntegrateRational(p, CasCopyTree(x), remainder);
  CasNode* r = nullptr;
  // This rule leaves p alone, so p is freed here on success and is still there for the kernel
  // rules on failure.
  if (CasNode* linear = CasIntegrateLinearTimes(p, x, &r)) {
    CasFreeTree(p);
    *remainder = r;
    return linear;
  }
  // A leading ln allows a second kernel. CasCollectKernels puts later finds in front, so ln(x)
  // sin(x) gives the list sin(x), ln(x) and the rule is chosen by sin(x). With another first
  // factor, two kernels make the collection fail and p becomes the remainder.
  const int limit = p->u.links.first->opcode == kOpLn ? 2 : 1;
  CasNode* kernels = CasNewNode(kOpList, 0);
  if (CasCollectKernels(p, x, limit, &kernels) != 0 && kernels->count >= 1) {
    CasNode* k = CasCopyTree(kernels->u.links.first);
    CasFreeTree(kernels);
    const std::uint8_t op = k->opcode;
    // Only a power with x in the exponent alone counts as an exponential. A kernel such as sqrt(x)
    // matches none of these rules and falls through to the end.
    if (op == kOpPower && k->count == 2 && !DriverHolds(k->u.links.first, x))
      return CasIntegratePolyTimesExp(p, k, x, remainder);
    if (op == kOpLn || op == kOpAtan || op == kOpAtanh) return CasIntegratePolyTimesLog(p, k, x, remainder);
    if (op == kOpSin || op == kOpCos) return CasIntegratePolyTimesSinCos(p, k, x, remainder);
    if (op == kOpSinh || op == kOpCosh) return CasIntegratePolyTimesHyperbolic(p, k, x, remainder);
    if (op == kOpAsin || op == kOpAcos || op == kOpAsinh || op == kOpAcosh)
      return CasIntegratePolyTimesArc(p, k, x, remainder);
    CasFreeTree(k);
  } else {
    CasFreeTree(kernels);
  }
  *remainder = p;
  return CasNewZero();
}

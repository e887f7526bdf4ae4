// Integration by parts families. Every answer is checked by its contract
// (answer' + remainder = integrand at points); the step bounds and the
// printed forms the rules fix are checked as text.

#include <string>

#include "backup/algebra/calculus/integral/cas_integrate_parts.h"
#include "backup/algebra/calculus/integral/cas_integrate_subst.h"
#include "backup/algebra/calculus/integral/cas_integrate_table.h"
#include "backup/algebra/calculus/tests/integrate_rule_check.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/simplify/canonical/cas_power_simplify.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/expand/cas_expand.h"

namespace {

using integrate_check::RunRule;
using treetext::Tree;

// The kernel of a rule given as a tree text, copied in each call.
integrate_check::Rule WithKernel(CasNode* (*rule)(CasNode*, CasNode*, const CasNode*, CasNode**),
                                 std::string kernel) {
  // The kernel is captured as text by value, since the closure outlives this call, and its tree is
  // built inside each call. The rule consumes the kernel it is given, so a tree made once and
  // shared would be gone after the first run.
  return [rule, kernel](CasNode* p, const CasNode* x, CasNode** r) {
    return rule(p, CasEvaluate(Tree(kernel)), x, r);
  };
}

class IntegrateParts : public EngineTest {
 protected:
  // Tests start in Real mode (1). Those that need Complex mode (2) switch mode_ in their own body,
  // and a later check in the same test sees the mode last set.
  IntegrateParts() { mode_.ComplexMode(1).AngleMode(1); }
  cas::ModeScope mode_;
};

TEST_F(IntegrateParts, PolynomialTimesExponential) {
  const struct {
    const char* integrand;
    const char* kernel;
  } rows[] = {
      {"(* (^ x 3) (^ e x))", "(^ e x)"},
      {"(* (+ x 1) (^ e (* -2 x)))", "(^ e (* -2 x))"},
      {"(* (^ x 2) (^ 2 x))", "(^ 2 x)"},
      {"(* x (^ e (^ x 2)))", "(^ e (^ x 2))"},        // w = 2x divides x
      {"(* (^ x 3) (^ e (^ x 2)))", "(^ e (^ x 2))"},  // two steps
      {"(* a (^ e (* b x)))", "(^ e (* b x))"},
  };
  for (const auto& row : rows) {
    // One point of each sign, neither of them 0. For x*e^(x^2) the step divides x by w = 2x, which
    // gives 1/2 and the answer e^(x^2)/2. For x^3*e^(x^2) the first step gives x^2/2 and leaves
    // -x*e^(x^2), so the second ends at (x^2 - 1)/2*e^(x^2).
    const auto out = RunRule(WithKernel(CasIntegratePolyTimesExp, row.kernel), row.integrand, {"3/7", "-5/11"});
    EXPECT_TRUE(out.contractHolds) << row.integrand << " -> " << out.answer << " " << out.gapNote;
    // The contract alone would also hold for a rule that hands its whole input back as the
    // remainder, so finishing has to be asked for separately.
    EXPECT_EQ(out.remainder, "0") << row.integrand << " -> " << out.answer;
  }
  // e^x*(x^3 - 3x^2 + 6x - 6) in four steps, the steps summed inside.
  EXPECT_EQ(RunRule(WithKernel(CasIntegratePolyTimesExp, "(^ e x)"), "(* (^ x 3) (^ e x))", {}).answer,
            integrate_check::Canonical("(* (^ e x) (+ (^ x 3) (* -3 (^ x 2)) (* 6 x) -6))"));
}

TEST_F(IntegrateParts, ExponentialStepsAreBounded) {
  // Degree 19 takes twenty steps and finishes; degree 20 is not taken on.
  const auto nineteen = RunRule(WithKernel(CasIntegratePolyTimesExp, "(^ e x)"), "(* (^ x 19) (^ e x))", {"1/3"});
  EXPECT_EQ(nineteen.remainder, "0");
  EXPECT_TRUE(nineteen.contractHolds) << nineteen.gapNote;
  const auto twenty = RunRule(WithKernel(CasIntegratePolyTimesExp, "(^ e x)"), "(* (^ x 20) (^ e x))", {"1/3"});
  // The bound is decided for the whole integrand: an answer holding the first twenty steps and a
  // smaller remainder would satisfy the contract but fail here. The remainder is compared as
  // literal text, so the order of its factors counts.
  EXPECT_EQ(twenty.answer, "0");
  EXPECT_EQ(twenty.remainder, "(* (^ e x) (^ x 20))");
  // e^x/x: not a polynomial beside the kernel.
  EXPECT_EQ(RunRule(WithKernel(CasIntegratePolyTimesExp, "(^ e x)"), "(/ (^ e x) x)", {}).answer, "0");
  // A measure that does not fall ends the steps: what is left is the
  // remainder, and the contract still holds.
  const auto stuck = RunRule(WithKernel(CasIntegratePolyTimesExp, "(^ e (^ x 3))"), "(* x (^ e (^ x 3)))", {"1/3", "-2/7"});
  // Neither the answer nor the remainder is fixed as text, so the rule may stop after a different
  // number of steps as long as the two still add up. Here w = 3x^2 does not divide x, and the
  // quotient 1/(3x) needs points away from 0.
  EXPECT_TRUE(stuck.contractHolds) << stuck.answer << " + " << stuck.remainder << " " << stuck.gapNote;
}

TEST_F(IntegrateParts, PolynomialTimesSineOrCosineThroughTheExponential) {
  const struct {
    const char* integrand;
    const char* kernel;
  } rows[] = {
      {"(* (^ x 2) (sin x))", "(sin x)"},
      {"(* x (sin x))", "(sin x)"},
      {"(* (^ x 3) (cos (* 2 x)))", "(cos (* 2 x))"},
      {"(* (+ x a) (cos (+ x 1)))", "(cos (+ x 1))"},
      {"(* x (sin (^ x 2)))", "(sin (^ x 2))"},
      {"(* (c 0 2) x (cos x))", "(cos x)"},  // a complex factor in front
  };
  // Complex mode comes first because the row with the factor (c 0 2) can run only in this pass.
  // The second pass repeats the other rows in Real mode.
  mode_.ComplexMode(2).ComplexAllowed(1);
  for (const auto& row : rows) {
    const auto out = RunRule(WithKernel(CasIntegratePolyTimesSinCos, row.kernel), row.integrand, {"3/7", "-5/11"});
    EXPECT_EQ(out.remainder, "0") << row.integrand << " -> " << out.answer;
  }
  mode_.ComplexMode(1).ComplexAllowed(0);
  for (const auto& row : rows) {
    // The space in "(c " matters: it picks out complex constants in the tree text without also
    // matching "(cos".
    if (std::string(row.integrand).find("(c ") != std::string::npos) continue;
    const auto out = RunRule(WithKernel(CasIntegratePolyTimesSinCos, row.kernel), row.integrand, {"3/7", "-5/11"});
    EXPECT_TRUE(out.contractHolds) << row.integrand << " -> " << out.answer << " " << out.gapNote;
    EXPECT_EQ(out.remainder, "0") << row.integrand << " -> " << out.answer;
    // The rule works through a complex exponential, so a part that was not taken back to real form
    // would show up as a complex constant. The contract could still hold with one in the answer,
    // hence the search in the text.
    EXPECT_EQ(out.answer.find("(c "), std::string::npos) << "a real answer: " << out.answer;
  }
  // Differentiating the expected form gives -2*sin(x) + 2*sin(x) + 2x*cos(x) - 2x*cos(x) +
  // x^2*sin(x), which leaves x^2*sin(x). Canonical puts the literal in the engine's order, so its
  // terms may be written in any order here.
  EXPECT_EQ(RunRule(WithKernel(CasIntegratePolyTimesSinCos, "(sin x)"), "(* (^ x 2) (sin x))", {}).answer,
            integrate_check::Canonical("(+ (* 2 (cos x)) (* 2 x (sin x)) (* -1 (^ x 2) (cos x)))"));
}

TEST_F(IntegrateParts, SineRulesDeclineWhatTheirPartsWouldGetWrong) {
  const struct {
    const char* integrand;
    const char* kernel;
  } rows[] = {
      {"(* x (^ (sin x) 2))", "(sin x)"},     // sin^2 is no imaginary part of e^(2ix)
      {"(/ x (sin x))", "(sin x)"},
      {"(* (^ x 25) (sin x))", "(sin x)"},    // beyond the step bound
  };
  // Taking imaginary parts works only for the first power of the sine: Im e^(2ix) is sin(2x),
  // while sin(x)^2 is (1 - cos(2x))/2. With the answer 0, the contract can hold only if the
  // remainder still equals the integrand at the point.
  for (const auto& row : rows) {
    const auto out = RunRule(WithKernel(CasIntegratePolyTimesSinCos, row.kernel), row.integrand, {"3/7"});
    EXPECT_EQ(out.answer, "0") << row.integrand;
    EXPECT_TRUE(out.contractHolds) << row.integrand;
  }
}

}  // namespace

namespace {

using integrate_check::RunRule;

class IntegratePartsNested : public EngineTest {
 protected:
  IntegratePartsNested() { mode_.ComplexMode(1).AngleMode(1); }
  // Gives CasIntegrateLinearTimes the shape RunRule expects. That function leaves p to its caller
  // and reports "not applicable" with a null result, whereas a rule consumes its input and returns
  // a tree.
  static CasNode* Linear(CasNode* p, const CasNode* x, CasNode** r) {
    CasNode* F = CasIntegrateLinearTimes(p, x, r);
    CasFreeTree(p);
    // The leaf "none" marks a refusal, so a test can tell it from an answer of 0 with a genuine
    // remainder. RunRule gets two real trees in either case.
    if (F == nullptr) {
      *r = CasNewNameLeaf("none");
      return CasNewZero();
    }
    return F;
  }
  // The kernel ln(x) is only lent to CasIntegratePolyInLn and is freed here, unlike the kernels
  // WithKernel passes on. The integrand f is consumed by the call and must not be freed again.
  static CasNode* InLn(CasNode* f, const CasNode* x, CasNode** r) {
    CasNode* K = CasMakeUnary(kOpLn, CasCopyTree(x));
    CasNode* F = CasIntegratePolyInLn(f, K, x, 0, r);
    CasFreeTree(K);
    return F;
  }
  cas::ModeScope mode_;
};

TEST_F(IntegratePartsNested, LinearFactorTimesWhatTheDriverIntegrates) {
  for (const char* row : {"(* x (sin x))", "(* (+ (* 2 x) 1) (cos x))", "(* x (cos x))"}) {
    const auto out = RunRule(Linear, row, {"3/7", "-5/11"});
    EXPECT_TRUE(out.contractHolds) << row << " -> " << out.answer << " " << out.gapNote;
    EXPECT_EQ(out.remainder, "0") << row;
  }
  // By parts with the factor x and Q = sin(x), whose antiderivative is -cos(x): -x*cos(x) plus the
  // integral of cos(x) gives sin(x) - x*cos(x).
  EXPECT_EQ(RunRule(Linear, "(* x (sin x))", {}).answer, integrate_check::Canonical("(+ (sin x) (* -1 x (cos x)))"));
  // Not applicable: a first factor of degree 2 or not linear (cos(3x) sorts
  // before x), or a Q the driver leaves.
  EXPECT_EQ(RunRule(Linear, "(* x (cos (* 3 x)))", {}).remainder, "none");
  EXPECT_EQ(RunRule(Linear, "(* (^ x 2) (sin x))", {}).remainder, "none");
  EXPECT_EQ(RunRule(Linear, "(* x (^ e (^ x 3)))", {}).remainder, "none");
}

TEST_F(IntegratePartsNested, LogarithmsAndInverseTangents) {
  const struct {
    const char* integrand;
    const char* kernel;
  } rows[] = {
      {"(* x (ln x))", "(ln x)"},
      {"(* (^ x 2) (^ (ln x) 2))", "(ln x)"},
      {"(* x (atan x))", "(atan x)"},
      {"(* (^ x 3) (ln (+ x 1)))", "(ln (+ x 1))"},
      {"(* x (^ (ln x) 10))", "(ln x)"},  // the highest degree taken on
  };
  for (const auto& row : rows) {
    // Both points are positive, since ln(x) has no real value at a negative x. For x*ln(x) the
    // coefficient x integrates to x^2/2, and the result is x^2*ln(x)/2 - x^2/4.
    const auto out = RunRule(WithKernel(CasIntegratePolyTimesLog, row.kernel), row.integrand, {"3/7", "5/11"});
    EXPECT_TRUE(out.contractHolds) << row.integrand << " -> " << out.answer << " " << out.gapNote;
    EXPECT_EQ(out.remainder, "0") << row.integrand << " -> " << out.answer;
  }
}

TEST_F(IntegratePartsNested, LogarithmRuleDeclinesWholeWhatItCannotFinish) {
  const struct {
    const char* integrand;
    const char* kernel;
  } rows[] = {
      {"(* x (^ (ln x) 11))", "(ln x)"},            // degree above 10
      {"(* (^ e (^ x 2)) (ln x))", "(ln x)"},       // the coefficient does not integrate
      {"(* x (ln x) (atan x))", "(ln x)"},          // another kernel of the same kind is left
      {"(^ (ln x) -1)", "(ln x)"},                  // a negative degree
  };
  for (const auto& row : rows) {
    const auto out = RunRule(WithKernel(CasIntegratePolyTimesLog, row.kernel), row.integrand, {"3/7", "5/11"});
    EXPECT_EQ(out.answer, "0") << row.integrand;
    // For x*ln(x)^11 one step by parts would be possible, giving x^2*ln(x)^11/2 and leaving
    // -11/2*x*ln(x)^10. The rule must not return such a start, so the remainder is compared with
    // the whole integrand as text.
    EXPECT_EQ(out.remainder, integrate_check::Canonical(row.integrand)) << "the whole input, not a piece of it";
  }
}

TEST_F(IntegratePartsNested, PolynomialsInALogarithm) {
  for (const char* row : {"(^ (ln x) 3)", "(* (^ x 2) (^ (ln x) 2))", "(+ (ln x) (* x (ln x)))"}) {
    // The third row is a sum whose terms share the kernel. Collected, it is (1 + x)*ln(x), so the
    // coefficient integrates to x + x^2/2 and the rest to -(x + x^2/4).
    const auto out = RunRule(InLn, row, {"3/7", "5/11"});
    EXPECT_TRUE(out.contractHolds) << row << " -> " << out.answer << " " << out.gapNote;
    EXPECT_EQ(out.remainder, "0") << row << " -> " << out.answer;
  }
  // ln(x)/x: in Real mode the coefficient integrates to ln(abs(x)), a
  // higher kernel than ln(x), and the rule declines; in Complex mode it is
  // ln(x) itself and the rule gives ln(x)^2/2.
  EXPECT_EQ(RunRule(InLn, "(/ (ln x) x)", {}).answer, "0");
  // The switch must come between the two checks: the same integrand is declined before it and
  // integrated after it.
  mode_.ComplexMode(2).ComplexAllowed(1);
  EXPECT_EQ(RunRule(InLn, "(/ (ln x) x)", {}).answer, integrate_check::Canonical("(* 1/2 (^ (ln x) 2))"));
}

TEST_F(IntegratePartsNested, HyperbolicAndInverseSineFactors) {
  const struct {
    const char* integrand;
    const char* kernel;
    CasNode* (*rule)(CasNode*, CasNode*, const CasNode*, CasNode**);
  } rows[] = {
      {"(* x (sinh x))", "(sinh x)", CasIntegratePolyTimesHyperbolic},
      {"(* (^ x 2) (cosh (* 2 x)))", "(cosh (* 2 x))", CasIntegratePolyTimesHyperbolic},
      {"(* 3 (asin x))", "(asin x)", CasIntegratePolyTimesArc},
      {"(+ (acos x) x)", "(acos x)", CasIntegratePolyTimesArc},
      {"(* x (asin x))", "(asin x)", CasIntegratePolyTimesArc},
  };
  for (const auto& row : rows) {
    const auto out = RunRule(WithKernel(row.rule, row.kernel), row.integrand, {"3/7", "-5/11"});
    // A remainder is allowed in this table, so a non-zero answer is what shows that the rule did
    // some work. Both points lie inside (-1, 1), where asin and acos are real.
    EXPECT_NE(out.answer, "0") << row.integrand;
    EXPECT_TRUE(out.contractHolds) << row.integrand << " -> " << out.answer << " + " << out.remainder << " "
                                   << out.gapNote;
  }
  EXPECT_EQ(RunRule(WithKernel(CasIntegratePolyTimesArc, "(asin x)"), "(* (^ (asin x) 2) x)", {}).answer, "0")
      << "degree 2 in the kernel";
}

TEST_F(IntegratePartsNested, ExpressionsLinearInADerivative) {
  // (x^2 + 1)*f'(x) + 2x*f(x) is the derivative of (x^2 + 1)*f(x).
  std::string answer;
  std::string remainder;
  std::string expected;
  // f is an unknown function with no value at a point, so the result is compared as text instead
  // of through the contract. The texts are taken inside the guard because the trees are freed
  // there.
  ASSERT_EQ(cas::RunGuarded([&] {
              CasNode* x = CasNewNameLeaf("x");
              CasNode* fx = treetext::Tree("(call f (list x))");
              CasNode* D = CasNewHeldDerivative(fx, x);
              CasNode* c1 = CasEvaluate(treetext::Tree("(+ (^ x 2) 1)"));
              CasNode* c0 = CasMakeProduct(CasEvaluate(treetext::Tree("(* 2 x)")), CasCopyTree(fx));
              // c1 and D are copied because both are needed again: c1 in the expected product and
              // D as the argument of the rule.
              CasNode* f = CasMakeSum(CasMakeProduct(CasCopyTree(c1), CasCopyTree(D)), c0);
              CasNode* R = nullptr;
              CasNode* F = CasIntegrateDiffForm(f, D, x, &R);
              answer = treetext::Text(F);
              remainder = treetext::Text(R);
              CasNode* product = CasMakeProduct(c1, fx);
              expected = treetext::Text(product);
              // f and D went to the rule, and c1 and fx now belong to product, so these four trees
              // are all that is left to free.
              for (CasNode* t : {R, F, product, x}) CasFreeTree(t);
            }),
            kCasOk);
  EXPECT_EQ(remainder, "0");
  EXPECT_EQ(answer, expected);
  // Not linear in the derivative: declined whole.
  const auto square = RunRule(
      [](CasNode* f, const CasNode* x, CasNode** r) {
        CasNode* D = CasNewHeldDerivative(treetext::Tree("(call f (list x))"), x);
        // The integrand is squared inside the closure, so the rule sees f'(x)^2 while RunRule was
        // given f'(x). Its contract check does not apply here, and only the answer is looked at.
        return CasIntegrateDiffForm(CasMakePower(f, CasNewTwo()), D, x, r);
      },
      "(diff (call f (list x)) x)", {});
  EXPECT_EQ(square.answer, "0");
}

}  // namespace

namespace {

class IntegrateRulesPool : public EngineTest {};

// Rules consume their input and kernel and hand back only the answer and
// the remainder: after freeing those, the pool holds what it held before,
// whether the rule worked or declined.
TEST_F(IntegrateRulesPool, RulesGiveBackEveryNodeTheyTake) {
  cas::ModeScope mode(1, 1);
  const struct {
    integrate_check::Rule rule;
    const char* integrand;
  } rows[] = {
      {WithKernel(CasIntegratePolyTimesExp, "(^ e x)"), "(* (^ x 3) (^ e x))"},
      {WithKernel(CasIntegratePolyTimesExp, "(^ e x)"), "(/ (^ e x) x)"},
      {WithKernel(CasIntegratePolyTimesSinCos, "(sin x)"), "(* (^ x 2) (sin x))"},
      {WithKernel(CasIntegratePolyTimesSinCos, "(sin x)"), "(/ x (sin x))"},
      {WithKernel(CasIntegratePolyTimesLog, "(ln x)"), "(* x (ln x))"},
      {WithKernel(CasIntegratePolyTimesLog, "(ln x)"), "(* (^ e (^ x 2)) (ln x))"},
      {WithKernel(CasIntegratePolyTimesHyperbolic, "(sinh x)"), "(* x (sinh x))"},
      {WithKernel(CasIntegratePolyTimesArc, "(asin x)"), "(* 3 (asin x))"},
      {[](CasNode* f, const CasNode* x, CasNode** r) { return CasIntegrateTableSum(f, x, r); },
       "(+ (cos x) (sin (^ x 2)))"},
      {[](CasNode* f, const CasNode* x, CasNode** r) { return CasIntegrateBySubstitution(f, x, 48, r); },
       "(* 2 x (cos (^ x 2)))"},
      {[](CasNode* f, const CasNode* x, CasNode** r) { return CasIntegrateBySubstitution(f, x, 48, r); },
       "(sin (^ x 2))"},
      {[](CasNode* f, const CasNode* x, CasNode** r) {
         CasNode* K = CasMakeUnary(kOpLn, CasCopyTree(x));
         CasNode* F = CasIntegratePolyInLn(f, K, x, 0, r);
         CasFreeTree(K);
         return F;
       },
       "(^ (ln x) 3)"},
  };
  for (const auto& row : rows) {
    // Taken anew for each row, so a node that is not given back counts against the row that kept
    // it. The table itself holds kernels as text and no trees.
    const std::uint32_t before = cas::PoolBytesInUse();
    const auto out = RunRule(row.rule, row.integrand, {});
    // rfind with position 0 matches only at the start, so this tests for the prefix "raised". A
    // rule that raised may leave trees behind, which would make the byte count below say nothing
    // about ownership.
    EXPECT_NE(out.answer.rfind("raised", 0), 0u) << row.integrand;
    EXPECT_EQ(cas::PoolBytesInUse(), before) << row.integrand << " -> " << out.answer;
  }
}

}  // namespace

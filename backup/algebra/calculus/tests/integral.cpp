// The integration rules and the integral command at the level of trees:
// every antiderivative is differentiated back and compared with its
// integrand at points of both signs; the pair keeps what failed as its
// remainder; the command's errors and held forms. Printed forms and
// definite values are in the case files (cases/integral.txt).

#include <cmath>
#include <string>

#include "backup/algebra/calculus/diff/cas_derivative.h"
#include "backup/algebra/calculus/integral/cas_integral.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"

namespace {

using treetext::Text;
using treetext::Tree;

class Integral : public EngineTest {
 protected:
  // |F'(p) - f(p)| at the point, or NaN when it is not a real number.
  static double GapAt(const CasNode* gap, const char* point) {
    CasNode* x = CasNewNameLeaf("x");
    CasNode* value = CasApproximate(CasSubstituteFreeAndEval(CasCopyTree(gap), x, Tree(point)));
    CasFreeTree(x);
    const double result = value->opcode == kOpReal      ? std::fabs(BcdToDouble(value->u.real))
                          : CasIsZero(value) != 0 ? 0.0
                                                        : std::nan("");
    CasFreeTree(value);
    return result;
  }
  // Whether the antiderivative's derivative is the integrand, checked at
  // points chosen inside the integrand's domain.
  static std::string CheckBack(const std::string& integrand, const char* p1, const char* p2) {
    cas::ModeScope real;
    real.ComplexMode(1);
    std::string verdict;
    const CasErrorCode code = cas::RunGuarded([&] {
      CasNode* x = CasNewNameLeaf("x");
      CasNode* f = CasEvaluate(Tree(integrand));
      CasNode* F = CasIntegrateIn(CasCopyTree(f), x);
      if (CasTreeHasOpcode(F, kOpIntegral) != 0) {
        verdict = "not integrated: " + Text(F);
      } else {
        CasNode* gap = CasMakeDifference(CasDerivative(CasCopyTree(F), x), CasCopyTree(f));
        const double g1 = GapAt(gap, p1);
        const double g2 = GapAt(gap, p2);
        verdict = g1 < 1e-9 && g2 < 1e-9 ? "ok" : "wrong: " + Text(F);
        CasFreeTree(gap);
      }
      CasFreeTree(F);
      CasFreeTree(f);
      CasFreeTree(x);
    });
    return code == kCasOk ? verdict : "raised " + std::to_string(code);
  }
  static std::string Command(const std::string& tree) {
    std::string shown;
    const CasErrorCode code = cas::RunGuarded([&] {
      CasNode* result = CasEvaluate(Tree(tree));
      shown = Text(result);
      CasFreeTree(result);
    });
    return code == kCasOk ? shown : "raised " + std::to_string(code);
  }
};

TEST_F(Integral, AntiderivativesDifferentiateBackToTheIntegrand) {
  const struct {
    const char* integrand;
    const char* p1;
    const char* p2;
  } rows[] = {
      // powers, polynomials and constants
      {"(+ (* 3 (^ x 2)) (^ x -1))", "7/13", "-2/9"},
      {"(^ x 1/2)", "7/13", "9/4"},
      {"(* a (^ (+ (* 2 x) 1) 5))", "7/13", "-2/9"},
      {"(^ (+ (* 3 x) -1) -1)", "7/13", "-2/9"},
      // the table on linear arguments
      {"(sin (* 2 x))", "7/13", "-2/9"},
      {"(cos (+ x 1))", "7/13", "-2/9"},
      {"(tan x)", "7/13", "-2/9"},
      {"(^ e (* -3 x))", "7/13", "-2/9"},
      {"(^ 2 x)", "7/13", "-2/9"},
      {"(ln x)", "7/13", "9/4"},
      {"(atan x)", "7/13", "-2/9"},
      {"(asin x)", "7/13", "-2/9"},
      {"(sinh x)", "7/13", "-2/9"},
      {"(abs (+ x -1))", "7/13", "9/4"},
      // powers of sine and cosine
      {"(^ (sin x) 2)", "7/13", "-2/9"},
      {"(^ (cos x) 3)", "7/13", "-2/9"},
      // rational functions
      {"(^ (+ (^ x 2) 1) -1)", "7/13", "-2/9"},
      {"(/ x (+ (^ x 2) 1))", "7/13", "-2/9"},
      {"(^ (+ (^ x 2) -1) -1)", "7/13", "-2/9"},
      {"(/ (+ x 3) (+ (^ x 2) (* 2 x) 5))", "7/13", "-2/9"},
      {"(^ (+ x 1) -2)", "7/13", "-2/9"},
      // square roots of quadratics
      {"(^ (+ 1 (* -1 (^ x 2))) 1/2)", "7/13", "-2/9"},
      {"(^ (+ 4 (* -1 (^ x 2))) -1/2)", "7/13", "-2/9"},
      {"(^ (+ (^ x 2) 1) 1/2)", "7/13", "-2/9"},
      {"(^ (+ (* 2 (^ x 2)) -3) -1/2)", "5/2", "-7/3"},
      // substitution
      {"(* x (^ e (^ x 2)))", "7/13", "-2/9"},
      {"(* (sin x) (cos x))", "7/13", "-2/9"},
      {"(/ (ln x) x)", "7/13", "9/4"},
      {"(* 2 x (cos (^ x 2)))", "7/13", "-2/9"},
      {"(/ 1 (* x (ln x)))", "9/4", "7/2"},
      // by parts
      {"(* x (^ e x))", "7/13", "-2/9"},
      {"(* (^ x 3) (^ e x))", "7/13", "-2/9"},
      {"(* x (ln x))", "7/13", "9/4"},
      {"(* x (sin x))", "7/13", "-2/9"},
      {"(* x (atan x))", "7/13", "-2/9"},
      {"(* (^ x 2) (^ 2 x))", "7/13", "-2/9"},
      {"(* (+ x 1) (^ e (* -2 x)))", "7/13", "-2/9"},
  };
  for (const auto& row : rows) EXPECT_EQ(CheckBack(row.integrand, row.p1, row.p2), "ok") << row.integrand;
}

TEST_F(Integral, LogarithmsTakeAbsoluteValuesInRealModeOnly) {
  cas::ModeScope mode;
  mode.ComplexMode(1);
  EXPECT_EQ(Command("(integral (^ x -1) x)"), "(ln (abs x))");
  mode.ComplexMode(2);
  EXPECT_EQ(Command("(integral (^ x -1) x)"), "(ln x)");
}

TEST_F(Integral, PairKeepsWhatNoRuleIntegratesAsRemainder) {
  std::string shown;
  ASSERT_EQ(cas::RunGuarded([&] {
              CasNode* pair = CasIntegratePair(CasEvaluate(Tree("(+ (^ x 2) (^ e (^ x 2)))")), CasNewNameLeaf("x"));
              shown = Text(pair);
              CasFreeTree(pair);
            }),
            kCasOk);
  EXPECT_EQ(shown, "(list (* 1/3 (^ x 3)) (^ e (^ x 2)))");
}

TEST_F(Integral, HeldFormsAndErrors) {
  const struct {
    const char* tree;
    const char* expected;
  } rows[] = {
      {"(integral (^ e (^ x 2)) x)", "(\xEES (^ e (^ x 2)) x)"},
      {"(integral x x 0 x)", "err46"},
      {"(integral (= x 1) x)", "err43"},
      {"(integral x x 0 1 y)", "err43"},
      {"(integral x 2)", "err43"},
      {"(integral (^ x 2) x y y)", "0"},
      {"(integral (^ e (^ x 2)) x y y)", "0"},
      {"(integral x x (= y 1))", "err43"},
      {"(integral x x x)", "err46"},
      {"(integral (mat (row 1 2)) x)", "err43"},
      // the constant is held, so that it stays apart from the antiderivative
      {"(integral (^ x 2) x 1)", "(+ (Heavy 1) (* 1/3 (^ x 3)))"},
      {"(integral (* 2 x (^ (+ (^ x 2) 1) 5)) x 3)", "(+ 3 (* 1/6 (^ (+ 1 (^ x 2)) 6)))"},
      {"(integral (* 2 x (^ (+ (^ x 2) 1) 5)) x x)", "err46"},
      // a definite integral that depends on another name is not numeric
      {"(integral (* y (^ e (^ x 2))) x 0 1 1/1000)", "(\xEES (* (^ e (^ x 2)) y) x 0 1 1/1000)"},
      {"(integral (list x (^ x 2)) x)", "(list (* 1/2 (^ x 2)) (* 1/3 (^ x 3)))"},
  };
  for (const auto& row : rows) EXPECT_EQ(Command(row.tree), row.expected) << row.tree;
}

TEST_F(Integral, TheHeldConstantJoinsTheSumWhenEvaluatedAgain) {
  EXPECT_EQ(Command("(+ (* 1/3 (^ x 3)) (heavy 1))"), "(+ 1 (* 1/3 (^ x 3)))");
}

TEST_F(Integral, AChainPowerAcrossAPoleIsNotJumpedOver) {
  // 2x/(x^2-1)^2 has poles at -1 and 1: substituting the bounds into
  // -1/(x^2-1) would give 0.
  EXPECT_EQ(Command("(integral (* 2 x (^ (+ (^ x 2) -1) -2)) x 0 2)"), "inf1");
  EXPECT_EQ(Command("(integral (* 2 x (^ (+ (^ x 2) 1) -2)) x 0 1)"), "1/2");
}

}  // namespace

// The square-root rule: antiderivatives checked by the contract
// f = d/dx(answer) + r1 + r2 at points, complete integration where the rule
// must finish, the rationalised denominators and the positive test.

#include <string>

#include "backup/algebra/calculus/integral/cas_integrate_roots.h"
#include "backup/algebra/calculus/integral/cas_integrate_roots_positive.h"
#include "backup/algebra/calculus/tests/integrate_rules_check.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"

namespace {

using integratecheck::Parse;
using treetext::Text;

class IntegrateRoots : public EngineTest {
 protected:
  struct Outcome : integratecheck::Contract {
    std::string r1;
    std::string r2;
  };
  static Outcome Run(const std::string& integrand, const char* p1, const char* p2) {
    Outcome out;
    integratecheck::CheckContract(integrand, p1, p2, &out, [&](CasNode* f, CasNode** rest) {
      CasNode* x = CasNewNameLeaf("x");
      CasNode* r1 = nullptr;
      CasNode* r2 = nullptr;
      CasNode* answer = CasIntegrateWithRoots(f, x, &r1, &r2);
      CasFreeTree(x);
      out.r1 = Text(r1);
      out.r2 = Text(r2);
      *rest = CasMakeSum(r1, r2);
      return answer;
    });
    return out;
  }
};

// Integrands the rule must finish: both remainders 0 and the derivative of
// the answer equal to the integrand at points inside the domain.
TEST_F(IntegrateRoots, FinishesSquareRootIntegrands) {
  const struct {
    const char* integrand;
    int mode;  // 1 Real, 2 Complex
  } rows[] = {
      // linear Q: the constant and the reduction
      {"1/(x+1)^(1/2)", 1},
      {"x/(2*x+1)^(1/2)", 1},
      {"(x+1)^(1/2)*x^2", 1},
      {"(3*x+2)^(3/2)", 1},
      // quadratic Q: arcsine, logarithm, the reduction
      {"1/(1-x^2)^(1/2)", 1},
      {"1/(x^2+1)^(1/2)", 1},
      {"1/(x^2+1)^(1/2)", 2},
      {"(1-x^2)^(1/2)", 1},
      {"x^3/(x^2+2*x+3)^(1/2)", 1},
      {"1/(-2*x^2+3)^(1/2)", 1},
      {"1/(-x^2+2*x)^(1/2)", 1},
      {"(x^2+4*x+5)^(1/2)", 1},
      // Q^(-3/2): the closed form
      {"1/(x^2+1)^(3/2)", 1},
      {"5/(2*x^2+x+1)^(3/2)", 1},
      // the special arcsine form
      {"x/(1-x^4)^(1/2)", 1},
      {"x^2/(1-x^6)^(1/2)", 1},
      // proper fractions over a linear denominator
      {"1/((x+2)*(x+1)^(1/2))", 1},
      {"1/((x-2)*(x+1)^(1/2))", 1},
      {"1/((x+2)*(x+1)^(1/2))", 2},
      {"1/((x+3)*(x^2+1)^(1/2))", 1},
      {"1/((x-1)*(x^2-2*x+1)^(1/2))", 1},
      {"1/(x*(x^2+x)^(1/2))", 1},
      // ... and the linear denominator a factor of Q with a constant term
      {"1/((x-1)*(1-x^2)^(1/2))", 1},
      {"-3/((2*x-2)*(-2*x^2+x+1)^(1/2))", 1},
      {"1/((x+1)*(x^2+3*x+2)^(1/2))", 1},
      {"2/((2*x+1)*(2*x^2+3*x+1)^(1/2))", 2},
      // a denominator holding a root is rationalised first
      {"1/(1+x^(1/2))", 1},
      // rational integrands go to the rational rule
      {"1/(x^2+1)", 1},
  };
  for (const auto& row : rows) {
    cas::ModeScope mode;
    mode.ComplexMode(row.mode);
    const Outcome o = Run(row.integrand, "1/3", "1/5");
    EXPECT_EQ(o.r1, "0") << row.integrand << " -> " << o.answer;
    EXPECT_EQ(o.r2, "0") << row.integrand << " -> " << o.answer;
    integratecheck::ExpectHolds(o, row.integrand);
  }
}

// The forms the edge cases name.
TEST_F(IntegrateRoots, ClosedFormsOfTheNamedCases) {
  cas::ModeScope mode;
  mode.ComplexMode(1);
  EXPECT_EQ(Run("1/(x+1)^(1/2)", "1", "2").answer, "(* 2 (^ (+ 1 x) 1/2))");
  EXPECT_EQ(Run("1/(1-x^2)^(1/2)", "0", "0").answer, "(asin x)");
  EXPECT_EQ(Run("1/(x^2+1)^(1/2)", "0", "0").answer, "(ln (+ (^ (+ 1 (^ x 2)) 1/2) x))");
  EXPECT_EQ(Run("x/(1-x^4)^(1/2)", "0", "0").answer, "(* 1/2 (asin (^ x 2)))");
  EXPECT_EQ(Run("1/((x+2)*(x+1)^(1/2))", "0", "0").answer, "(* 2 (atan (^ (+ 1 x) 1/2)))");
  EXPECT_EQ(Run("1/(x^2+1)^(3/2)", "0", "0").answer, "(* (^ (+ 1 (^ x 2)) -1/2) x)");
}

// What the rule does not integrate comes back in the remainders, and the
// contract still holds with them.
TEST_F(IntegrateRoots, LeavesUnhandledPartsAsRemainders) {
  cas::ModeScope mode;
  mode.ComplexMode(1);
  const struct {
    const char* integrand;
    bool r1;  // a remainder as it stands
    bool r2;  // a remainder over the root
  } rows[] = {
      {"1/(x^3+1)^(1/2)", true, false},                 // root of a cubic: no root factor
      {"1/((x^2+3)*(x^2+1)^(1/2))", false, true},      // quadratic denominator over the root
      {"sin(x)/(x+1)^(1/2)", false, true},             // no rational coefficient
      {"x/(x+1)^(1/2)+sin(x)", true, false},           // a root-free part that is no rational
      {"1/((x-2)*(x^2-1)^(1/2))+x^2", false, false},   // the rational part is finished too
  };
  for (const auto& row : rows) {
    const Outcome o = Run(row.integrand, "1/3", "7/5");
    EXPECT_EQ(o.r1 != "0", row.r1) << row.integrand << " r1 " << o.r1;
    EXPECT_EQ(o.r2 != "0", row.r2) << row.integrand << " r2 " << o.r2;
    EXPECT_LT(o.gap2, 1e-9) << row.integrand << " -> " << o.answer;
  }
}

TEST_F(IntegrateRoots, RationalizesDenominatorsHoldingRoots) {
  const struct {
    const char* tree;
    const char* expected;
  } rows[] = {
      // 1 is no root term, so x^(1/2) is negated: (1 - x^(1/2))/(1 - x)
      {"1/(1+x^(1/2))", "1/(1-x)-x^(1/2)/(1-x)"},
      {"3/(x^(1/2)+(x+1)^(1/2))", "3*(x+1)^(1/2)-3*x^(1/2)"},
      // a product: the reciprocal factor alone is replaced
      {"x/(2+x^(1/2))", "x*(2-x^(1/2))/(4-x)"},
      // nothing to do
      {"1/(1+x)", "1/(1+x)"},
  };
  for (const auto& row : rows) {
    std::string gap;
    ASSERT_EQ(cas::RunGuarded([&] {
                CasNode* x = CasNewNameLeaf("x");
                CasNode* got = CasRationalizeDenominator(Parse(row.tree), x);
                CasNode* difference = CasMakeDifference(got, Parse(row.expected));
                CasNode* value = integratecheck::ValueAt(difference, "7/3");
                gap = std::to_string(integratecheck::Magnitude(value));
                CasFreeTree(value);
                CasFreeTree(difference);
                CasFreeTree(x);
              }),
              kCasOk);
    EXPECT_EQ(gap, "0.000000") << row.tree;
  }
  // The first form keeps no root in its denominator.
  std::string shown;
  ASSERT_EQ(cas::RunGuarded([&] {
              CasNode* x = CasNewNameLeaf("x");
              CasNode* got = CasRationalizeDenominator(Parse("1/(1+x^(1/2))"), x);
              shown = Text(got);
              CasFreeTree(got);
              CasFreeTree(x);
            }),
            kCasOk);
  // (1 - x^(1/2))/(1 - x), signs normalised by the product
  EXPECT_EQ(shown, "(* (^ (+ -1 x) -1) (+ -1 (^ x 1/2)))");
}

TEST_F(IntegrateRoots, HalfPowersOfLinearAndQuadraticPolynomials) {
  const struct {
    const char* tree;
    int k;
  } rows[] = {
      {"(x+1)^(1/2)", 1},   {"(x^2+1)^(-3/2)", -3}, {"(2*x^2+x)^(5/2)", 5}, {"x^(1/2)", 1},
      {"(x^3+1)^(1/2)", 0}, {"(x+1)^(1/3)", 0},     {"(x+1)^2", 0},         {"(y+1)^(1/2)", 0},
      {"(sin(x)+1)^(1/2)", 0},
  };
  for (const auto& row : rows) {
    int k = -99;
    ASSERT_EQ(cas::RunGuarded([&] {
                CasNode* x = CasNewNameLeaf("x");
                CasNode* t = Parse(row.tree);
                k = CasHalfPowerOf(t, x);
                CasFreeTree(t);
                CasFreeTree(x);
              }),
              kCasOk);
    EXPECT_EQ(k, row.k) << row.tree;
  }
}

TEST_F(IntegrateRoots, PositiveFormsCountComplexValuesByTheirRealPart) {
  const struct {
    const char* tree;
    int positive;
  } rows[] = {
      {"3", 1},
      {"-3", 0},
      {"0", 0},
      {"2/7", 1},
      {"pi", 1},
      {"(* (^ 2 1/2) pi)", 1},
      {"(c 1 2)", 1},
      {"(c -1 2)", 0},
      {"(c 0 3)", 0},
      {"(^ (c 1 1) 1/2)", 1},
      {"(^ (c 1 1) -1/2)", 1},
      {"(^ (c 1 1) 2)", 0},
      {"(* 2 (c 3 1))", 1},
      {"(ln 3)", 1},
      {"(ln 1/2)", 0},
      {"a", 0},
      {"(+ (^ a 2) 1)", 0},
      {"(+ (^ e 2) 1)", 1},
      {"(+ (^ e 2) (c 1 -5))", 1},
      {"(* -1 (^ 2 1/2))", 0},
  };
  for (const auto& row : rows) {
    int got = -1;
    ASSERT_EQ(cas::RunGuarded([&] {
                cas::ModeScope mode;
                mode.ComplexMode(2);
                CasNode* t = CasEvaluate(treetext::Tree(row.tree));
                got = CasIsPositiveForm(t);
                CasFreeTree(t);
              }),
              kCasOk);
    EXPECT_EQ(got, row.positive) << row.tree;
  }
}

}  // namespace

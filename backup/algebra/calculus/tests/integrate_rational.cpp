// The rational-function rule: antiderivatives checked by the contract
// f = d/dx(answer) + remainder at points, complete integration where the
// rule must finish, and the pieces (resultants, roots of factors).

#include <string>

#include "backup/algebra/calculus/integral/cas_integrate_rational.h"
#include "backup/algebra/calculus/integral/cas_integrate_rational_resultant.h"
#include "backup/algebra/calculus/tests/integrate_rules_check.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"

namespace {

using integratecheck::ContractGap;
using integratecheck::Parse;
using treetext::Text;

class IntegrateRational : public EngineTest {
 protected:
  struct Outcome : integratecheck::Contract {
    std::string remainder;
  };
  static Outcome Run(const std::string& integrand, const char* p1, const char* p2) {
    Outcome out;
    integratecheck::CheckContract(integrand, p1, p2, &out, [&](CasNode* f, CasNode** remainder) {
      CasNode* answer = CasIntegrateRational(f, CasNewNameLeaf("x"), remainder);
      out.remainder = Text(*remainder);
      return answer;
    });
    return out;
  }
};

// Integrands the rule must finish: remainder 0 and the derivative of the
// answer equal to the integrand at points of both signs.
TEST_F(IntegrateRational, FinishesRationalIntegrands) {
  const struct {
    const char* integrand;
    int mode;  // 1 Real, 2 Complex
  } rows[] = {
      {"1/(x^2+1)", 1},
      {"1/(x^3+1)", 1},
      {"1/(x^2-2)", 1},
      {"1/(x^2-2)", 2},
      {"(2*x+1)/(x^2+x+1)", 1},
      {"1/(x^2+2*x+1)", 1},
      {"3*x^2+1/x", 1},
      {"3*x^2+1/x", 2},
      // repeated quadratic denominators: Hermite reduction
      {"1/(x^2+1)^2", 1},
      {"(x^5+1)/(x^2+1)^3", 1},
      {"(x^3+x)/((x^2+2)^2*(x-1))", 1},
      {"x/(x^2+x+1)^2", 1},
      // biquadratic denominators
      {"1/(x^4+1)", 1},
      {"x^2/(x^4+1)", 1},
      {"x^3/(x^4+1)", 1},
      {"x/(x^4+1)", 1},
      {"(x^3+2*x^2-x+5)/(2*x^4+x^2+3)", 1},
      // real roots in x^2: two real quadratics (points inside the arctanh
      // domain)
      {"1/(x^4-4*x^2+1)", 1},
      {"(x^3+3*x^2+x-1)/(x^4-4*x^2+1)", 1},
      {"(x^2+1)/(x^4+3*x^2+1)", 1},
      {"1/(x^4-4*x^2+1)", 2},
      // the resultant construction: degree 3, one root
      {"x^2/(x^3-2)", 1},
      {"(6*x^2+2)/(x^3+x+1)", 1},
      // distinct roots: one logarithm per root over its gcd factor of D
      {"(x+1)/((x+1)^4-2)", 1},
      {"3*(x-2)/((x-2)^4-5)", 1},
      {"(x+1)/((x+1)^4-2)", 2},
  };
  for (const auto& row : rows) {
    cas::ModeScope mode;
    mode.ComplexMode(row.mode);
    const Outcome o = Run(row.integrand, "1/5", "-1/4");
    EXPECT_EQ(o.remainder, "0") << row.integrand << " -> " << o.answer;
    integratecheck::ExpectHolds(o, row.integrand);
  }
}

// What the rule does not integrate comes back as the remainder, and the
// contract holds with it.
TEST_F(IntegrateRational, LeavesWhatItCannotIntegrateAsRemainder) {
  cas::ModeScope mode;
  mode.ComplexMode(1);
  const struct {
    const char* integrand;
    const char* remainder;  // "" when any non-zero remainder will do
  } rows[] = {
      // a constant over an irreducible cubic: no numerator for the resultant
      {"1/(x^3-2)", "(^ (+ -2 (^ x 3)) -1)"},
      // not rational as a whole: handed back unchanged
      {"sin(x)+1/x", "(+ (^ x -1) (sin x))"},
      {"x^(1/2)", "(^ x 1/2)"},
      // a resultant whose roots are of degree 3: the log part stays
      {"x/(x^3-2)", ""},
  };
  for (const auto& row : rows) {
    const Outcome o = Run(row.integrand, "7/3", "1/2");
    if (row.remainder[0] != 0) EXPECT_EQ(o.remainder, row.remainder) << row.integrand;
    else EXPECT_NE(o.remainder, "0") << row.integrand;
    integratecheck::ExpectHolds(o, row.integrand);
  }
}

// The forms the edge cases name, in both modes.
TEST_F(IntegrateRational, ClosedFormsOfTheNamedCases) {
  cas::ModeScope mode;
  mode.ComplexMode(1);
  EXPECT_EQ(Run("1/(x^2+1)", "0", "0").answer, "(atan x)");
  // -arctanh(x/2^(1/2))/2^(1/2) written with logarithms, real for |x| > 2^(1/2) too
  EXPECT_EQ(Run("1/(x^2-2)", "0", "0").answer,
            "(* -1/4 (^ 2 1/2) (+ (* -1 (ln (abs (+ -1 (* 1/2 (^ 2 1/2) x))))) (ln (abs (+ 1 (* 1/2 (^ 2 1/2) x))))))");
  EXPECT_EQ(Run("(2*x+1)/(x^2+x+1)", "0", "0").answer, "(ln (abs (+ 1 x (^ x 2))))");
  EXPECT_EQ(Run("1/(x^2+1)^2", "0", "0").answer, "(+ (* 1/2 (^ (+ 1 (^ x 2)) -1) x) (* 1/2 (atan x)))");
  mode.ComplexMode(2);
  EXPECT_EQ(Run("(2*x+1)/(x^2+x+1)", "0", "0").answer, "(ln (+ 1 x (^ x 2)))");
  EXPECT_EQ(Run("1/x", "0", "0").answer, "(ln x)");
}

// Complex mode keeps complex intermediate values: the antiderivatives are
// right as complex functions.
TEST_F(IntegrateRational, ComplexModeForms) {
  cas::ModeScope mode;
  mode.ComplexMode(2);
  for (const char* f : {"1/(x^2-2)", "1/(x^4+1)", "x^2/(x^4+1)", "(x^3+1)/(x^4-x^2+1)", "(x+5)/(x^2-2*x-1)"}) {
    const Outcome o = Run(f, "7/13", "-2/9");
    EXPECT_EQ(o.remainder, "0") << f << " -> " << o.answer;
    integratecheck::ExpectHolds(o, f);
  }
}

// A biquadratic denominator that is a square, D = a*(x^2 - l)^2, reaches
// the biquadratic step only when called directly: every numerator term.
TEST_F(IntegrateRational, BiquadraticSquaresTermByTerm) {
  for (int mode : {1, 2}) {
    for (const char* numerator : {"1", "x", "x^2", "x^3", "3*x^3-x^2+2*x+5"}) {
      for (const char* denominator : {"x^4-4*x^2+4", "2*x^4+4*x^2+2"}) {
        double gap = 1;
        std::string remainder;
        ASSERT_EQ(cas::RunGuarded([&] {
                    cas::ModeScope scope;
                    scope.ComplexMode(mode);
                    CasNode* x = CasNewNameLeaf("x");
                    CasNode* N = Parse(numerator);
                    CasNode* D = Parse(denominator);
                    CasNode* list = CasToCoefficientList(CasCopyTree(D), x);
                    CasNode* R = nullptr;
                    CasNode* F = CasIntegrateOverBiquadratic(CasCopyTree(N), list, CasNewTwo(), D, x, &R);
                    remainder = Text(R);
                    CasNode* f = CasMakeQuotient(N, CasMakeProduct(CasNewTwo(), D));
                    gap = ContractGap(f, F, R, mode == 1 ? "1/3" : "7/3");
                    CasFreeTree(f);
                    CasFreeTree(F);
                    CasFreeTree(R);
                    CasFreeTree(list);
                    CasFreeTree(x);
                  }),
                  kCasOk)
            << numerator << " / " << denominator;
        EXPECT_EQ(remainder, "0") << numerator << " / " << denominator;
        EXPECT_LT(gap, 1e-9) << mode << ": " << numerator << " / " << denominator;
      }
    }
  }
}

TEST_F(IntegrateRational, RootsOfLowDegreeFactors) {
  const struct {
    const char* polynomial;
    const char* roots;  // as a list, in order
  } rows[] = {
      {"3*t-1", "(list 1/3)"},
      {"(3*t-1)^3*5", "(list 1/3)"},
      // square-free factoring splits factors of different multiplicity only
      {"(4*t^2-1)*(t+2)^2", "(list -1/2 1/2 -2)"},
      {"(4*t^2-1)*(t+2)", "(list)"},
      {"t^2+3*t", "(list 0 -3)"},
      {"t^2-2", "(list (* -1 (^ 2 1/2)) (^ 2 1/2))"},
      {"t^2+t+1", "(Failed)"},
      {"t^3-2", "(list)"},
      {"(t^3-2)*(2*t+1)^2", "(list -1/2)"},
      {"7", "(list)"},
  };
  for (const auto& row : rows) {
    std::string shown;
    ASSERT_EQ(cas::RunGuarded([&] {
                CasNode* roots = CasRootsOfFactors(Parse(row.polynomial), CasNewNameLeaf("t"));
                shown = Text(roots);
                CasFreeTree(roots);
              }),
              kCasOk)
        << row.polynomial;
    EXPECT_EQ(shown, row.roots) << row.polynomial;
  }
}

// The quotient form divides the numerators' resultant by the denominators.
TEST_F(IntegrateRational, ResultantOfQuotients) {
  std::string shown;
  ASSERT_EQ(cas::RunGuarded([&] {
              CasNode* x = CasNewNameLeaf("x");
              CasNode* r = CasResultantOfQuotients(Parse("(x^2+1)/3"), Parse("(x-2)/(5*y)"), x);
              shown = Text(r);
              CasFreeTree(r);
              CasFreeTree(x);
            }),
            kCasOk);
  EXPECT_EQ(shown, "(* 1/3 (^ y -1))");
}

}  // namespace

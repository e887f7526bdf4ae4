// The steps of factorisation on their own: the exponent tricks and the
// work list of the univariate factoriser, cyclotomic factors, homogeneous
// polynomials, linear factors, evaluation points and the steps of the
// multivariate lifting.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/algebra/simplify/cas_simplify_flags.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/factor/cas_cyclotomic.h"
#include "backup/algebra/simplify/factor/cas_factor_expression.h"
#include "backup/algebra/simplify/factor/cas_factor_multivariate.h"
#include "backup/algebra/simplify/factor/cas_factor_scope.h"
#include "backup/algebra/simplify/factor/cas_factor_univariate.h"
#include "backup/algebra/simplify/factor/cas_hensel_lift.h"
#include "backup/algebra/simplify/factor/cas_linear_factors.h"
#include "backup/algebra/simplify/factor/cas_multivariate_lift.h"
#include "backup/algebra/simplify/factor/cas_poly_mod.h"
#include "backup/algebra/simplify/factor/tests/factor_fixture.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_arith.h"

namespace {

using factortest::Coefficients;
using factortest::Factors;
using factortest::Poly;
using treetext::Text;
using treetext::Tree;

// The fixture adds nothing of its own; it is there for Run, which turns results into text, and
// Raised, which gives the code of a raised error.
class FactorSteps : public ShownOrRaisedTest {};

// The first function divides a number by its smallest prime factor, so a prime gives 1 and 106 = 2
// * 53 gives 53.
TEST_F(FactorSteps, ExponentGcdAndItsSmallestPrime) {
  EXPECT_EQ(CasDropSmallestPrimeFactor(2), 1);
  EXPECT_EQ(CasDropSmallestPrimeFactor(3), 1);
  EXPECT_EQ(CasDropSmallestPrimeFactor(4), 2);
  EXPECT_EQ(CasDropSmallestPrimeFactor(53), 1);
  EXPECT_EQ(CasDropSmallestPrimeFactor(106), 53);
  // Poly takes coefficients from the highest degree down, so this is x^9 + 1. Its exponent gcd 9
  // loses its smallest prime and gives 3; in the same way x^5 + 1 below gives 1.
  EXPECT_EQ(Run([] { return std::to_string(CasExponentGcd(Poly({1, 0, 0, 0, 0, 0, 0, 0, 0, 1}))); }), "3");
  EXPECT_EQ(Run([] { return std::to_string(CasExponentGcd(Poly({1, 0, 0, 0, 0, 1}))); }), "1");
  EXPECT_EQ(Run([] { return std::to_string(CasExponentGcd(Poly({5}))); }), "1");
  // With three terms, x^6 + x^3 + 1 keeps the full exponent gcd 3, unlike the two-term lists
  // above.
  EXPECT_EQ(Run([] { return std::to_string(CasExponentGcd(Poly({1, 0, 0, 1, 0, 0, 1}))); }), "3");
}

// Factors prints each factor as its coefficients from the highest degree down, so [1 0 1] is x^2 +
// 1, and the order in which the work list yields the factors is part of the check.
TEST_F(FactorSteps, UnivariateWorkList) {
  // Deflated to y^2 - 1, split, inflated back; x^2 - 1 splits again.
  EXPECT_EQ(Run([] { return Factors(CasFactorUnivariateList(Poly({1, 0, 0, 0, -1}), 1)); }), "[1 -1] [1 1] [1 0 1]");
  // The sign first, then x^2 - 1.
  EXPECT_EQ(Run([] { return Factors(CasFactorUnivariateList(Poly({-1, 0, 1}), 1)); }), "[-1] [1 -1] [1 1]");
  // x is split off, then x^2 - 1.
  EXPECT_EQ(Run([] { return Factors(CasFactorUnivariateList(Poly({1, 0, -1, 0}), 1)); }), "[1 0] [1 -1] [1 1]");
  // With y = x^3 this is y^2 + y + 1, which is irreducible, and so is the whole polynomial: it has
  // to come back as one factor in x, not in y.
  EXPECT_EQ(Run([] { return Factors(CasFactorUnivariateList(Poly({1, 0, 0, 1, 0, 0, 1}), 1)); }), "[1 0 0 1 0 0 1]");
}

TEST_F(FactorSteps, RandomProductsSplitIntoTheirFactors) {
  // The fixed seed repeats the same run each time, though the standard lets
  // uniform_int_distribution map it to other digits in another library.
  std::mt19937 random(2026);
  std::uniform_int_distribution<int> digit(-9, 9);
  for (int round = 0; round < 12; ++round) {
    std::vector<std::vector<int>> parts;
    for (int k = 0; k < 3; ++k) {
      // The leading coefficient runs from 1 to 4 and is never zero, so the degrees are fixed at 2,
      // 3 and 4 and the product has degree 9.
      std::vector<int> f{1 + (round + k) % 4};
      for (int i = 0; i < 2 + k; ++i) f.push_back(digit(random));
      // A nonzero constant term keeps x itself from being a factor.
      if (f.back() == 0) f.back() = 1;
      parts.push_back(f);
    }
    EXPECT_EQ(Run([&] {
                CasResetPool();
                CasNode* product = Poly({1});
                for (const auto& f : parts) product = CasIntMultiply(product, Poly(f));
                // The text is taken before the product is handed to the factoriser, so the later
                // comparison does not need that tree again.
                const std::string input = Coefficients(product);
                CasNode* factors = CasFactorUnivariateList(product, 1);
                // More than three factors are fine, because a random part may be reducible or have
                // a common integer factor; fewer would mean that two parts were left joined.
                if (factors->count < 3) return "too few factors of " + input + ": " + Factors(factors);
                // Multiplying the whole list back also catches a lost sign or constant, which the
                // count above cannot see.
                const std::string back = Coefficients(CasMultiplyFactorList(factors));
                if (back != input) return "product " + back + " is not " + input;
                return std::string("ok");
              }),
              "ok");
  }
}

TEST_F(FactorSteps, CyclotomicFactors) {
  // X and Y are tree texts for the two variables of the homogeneous form; with Y = 1 it becomes
  // the ordinary cyclotomic polynomial in X.
  auto phi = [](int e, const char* X, const char* Y) {
    return Text(CasCyclotomicFactor(e, CasEvaluate(Tree(X)), CasEvaluate(Tree(Y))));
  };
  EXPECT_EQ(Run([&] { return phi(6, "X", "Y"); }), Run([] { return Text(CasEvaluate(Tree("(+ (^ X 2) (* -1 X Y) (^ Y 2))"))); }));
  // 9 is a prime power, so the result is the form for 3, X^2 + XY + Y^2, with X^3 and Y^3 put in.
  EXPECT_EQ(Run([&] { return phi(9, "X", "Y"); }),
            Run([] { return Text(CasEvaluate(Tree("(+ (^ X 6) (* (^ X 3) (^ Y 3)) (^ Y 6))"))); }));
  EXPECT_EQ(Run([&] { return phi(1, "X", "Y"); }), Run([] { return Text(CasEvaluate(Tree("(+ X (* -1 Y))"))); }));
  // Three distinct primes: degree phi(30) = 8; phi(105) has a coefficient -2.
  EXPECT_EQ(Run([&] {
              CasNode* x = CasNewNameLeaf("x");
              CasNode* list = CasToCoefficientList(CasCyclotomicFactor(30, x, CasNewOne()), x);
              return std::to_string(CasCoefficientListDegree(list));
            }),
            "8");
  // For 105 = 3 * 5 * 7 the degree is 2 * 4 * 6 = 48, and the coefficient of x^7 is -2, so code
  // that assumed coefficients of -1, 0 and 1 would fail here.
  EXPECT_EQ(Run([&] {
              CasNode* x = CasNewNameLeaf("x");
              CasNode* list = CasToCoefficientList(CasCyclotomicFactor(105, x, CasNewOne()), x);
              return std::to_string(CasCoefficientListDegree(list)) + " " +
                     Text(CasCoefficientOfDegree(list, 7));
            }),
            "48 -2");
  // Index 0 has no cyclotomic polynomial and must raise the internal error; the null operands are
  // never meant to yield a result.
  EXPECT_EQ(Raised([] { CasCyclotomicFactor(0, nullptr, nullptr); }), kCasErrInternal);
}

TEST_F(FactorSteps, BinomialsLeftToTheGeneralMethod) {
  for (const char* input : {"(+ (^ x 2) 1)", "(+ (* 2 (^ x 2)) -1)", "(+ (^ x 5) x)"}) {
    SCOPED_TRACE(input);
    EXPECT_EQ(Run([&] {
                CasNode* x = CasNewNameLeaf("x");
                // The flag starts at 1, so the expected 0 can only come from the call. In this
                // case the polynomial must also come back unchanged, ready for another method.
                int done = 1;
                CasNode* f = CasFactorBinomial(CasEvaluate(Tree(input)), x, &done);
                return std::to_string(done) + " " + Text(f);
              }),
              Run([&] { return "0 " + Text(CasEvaluate(Tree(input))); }));
  }
  EXPECT_EQ(Run([] {
              CasNode* x = CasNewNameLeaf("x");
              // Here the flag starts at 0, so the expected 1 has to be written by the call. The
              // result is 9 - x^2 = -(x - 3)(x + 3), with the sign as its own factor.
              int done = 0;
              CasNode* f = CasFactorBinomial(CasEvaluate(Tree("(+ (* -1 (^ x 2)) 9)")), x, &done);
              return std::to_string(done) + " " + Text(f);
            }),
            "1 (* -1 (+ -3 x) (+ 3 x))");
}

TEST_F(FactorSteps, HomogeneousPolynomials) {
  // Both terms have total degree 2 in x and y, which is the value returned. The constant 1 in the
  // next case breaks this, and 0 stands for not homogeneous.
  EXPECT_EQ(Run([] {
              return std::to_string(CasHomogeneousDegree(CasEvaluate(Tree("(+ (^ x 2) (* -1 (^ y 2)))")), Tree("x"),
                                                         Tree("y")));
            }),
            "2");
  EXPECT_EQ(Run([] {
              return std::to_string(
                  CasHomogeneousDegree(CasEvaluate(Tree("(+ (^ x 2) (^ y 2) 1)")), Tree("x"), Tree("y")));
            }),
            "0");
  // A polynomial that does not qualify gives the (Failed) node instead of raising an error, so a
  // caller has to test for it.
  EXPECT_EQ(Run([] { return Text(CasFactorHomogeneous(CasEvaluate(Tree("(+ (^ x 2) 1)")))); }), "(Failed)");
  // Homogeneous as written, not once expanded: (x^2 - c)^2 + (a*x)^2.
  EXPECT_EQ(Run([] {
              // Expanded, the terms are x^4, -2cx^2, c^2 and a^2x^2, with total degrees 4, 3, 2
              // and 4. The check therefore has to hold for the expanded form, not only for the
              // tree as written.
              return Text(CasFactorHomogeneous(CasEvaluate(Tree("(+ (^ (+ (^ x 2) (* -1 c)) 2) (^ (* a x) 2))"))));
            }),
            "(Failed)");
  EXPECT_EQ(Run([] { return Text(CasFactorHomogeneous(CasEvaluate(Tree("(+ (^ x 2) (* -1 (^ y 2)))")))); }),
            "(* (+ (* -1 y) x) (+ y x))");
  // A base with a non-integer exponent is not factored.
  EXPECT_EQ(Run([] { return Text(CasFactorTree(CasEvaluate(Tree("(^ (+ (^ x 2) -1) 1/2)")))); }),
            Run([] { return Text(CasEvaluate(Tree("(^ (+ (^ x 2) -1) 1/2)"))); }));
}

TEST_F(FactorSteps, SignsOfSumFactors) {
  // Two sum factors that look negative: both negated, no sign.
  EXPECT_EQ(Run([] { return Text(CasNormalizeFactorSigns(CasEvaluate(Tree("(* (+ -1 (* -1 x)) (+ -2 (* -1 x)))")))); }),
            Run([] { return Text(CasEvaluate(Tree("(* (+ 1 x) (+ 2 x))"))); }));
  // Only one sum is negated here, so one -1 stays in front: (-1 - x)(2 + x) = -(1 + x)(2 + x).
  EXPECT_EQ(Run([] { return Text(CasNormalizeFactorSigns(CasEvaluate(Tree("(* (+ -1 (* -1 x)) (+ 2 x))")))); }),
            Run([] { return Text(CasEvaluate(Tree("(* -1 (+ 1 x) (+ 2 x))"))); }));
}

TEST_F(FactorSteps, LinearFactors) {
  // The polynomial goes in as a list of (exponent, coefficient) pairs, and the result is a list of
  // such lists, one for each factor. A constant factor 2 therefore prints as (list (list 0 2)).
  auto split = [](const char* input) {
    CasNode* x = CasNewNameLeaf("x");
    return Text(CasLinearFactorList(CasToCoefficientList(CasEvaluate(Tree(input)), x), x));
  };
  // 2x^2 + 3x + 1: the constant 2, then x + 1/2 and x + 1.
  EXPECT_EQ(Run([&] { return split("(+ (* 2 (^ x 2)) (* 3 x) 1)"); }),
            "(list (list (list 0 2)) (list (list 1 1) (list 0 1/2)) (list (list 1 1) (list 0 1)))");
  // x^2 - 2: x + sqrt 2 first, then x - sqrt 2.
  EXPECT_EQ(Run([&] { return split("(+ (^ x 2) -2)"); }),
            "(list (list (list 1 1) (list 0 (^ 2 1/2))) (list (list 1 1) (list 0 (* -1 (^ 2 1/2)))))");
  // Three terms, not quadratic in a power: whole.
  EXPECT_EQ(Run([&] { return split("(+ (^ x 5) x 1)"); }), "(list (list (list 5 1) (list 1 1) (list 0 1)))");
  // Quadratic in x^2: four linear factors.
  EXPECT_EQ(Run([] {
              CasNode* x = CasNewNameLeaf("x");
              CasNode* list = CasLinearFactorList(CasToCoefficientList(CasEvaluate(Tree("(+ (^ x 4) (* 5 (^ x 2)) 6)")), x), x);
              return std::to_string(list->count);
            }),
            "4");
  // (x - i)(x + i) merges to x^2 + 1. The result is not evaluated, so it is still a product node,
  // now with one operand.
  EXPECT_EQ(Run([] {
              CasNode* x = CasNewNameLeaf("x");
              return Text(CasMergeConjugatePairs(CasEvaluate(Tree("(* (+ (c 0 -1) x) (+ (c 0 1) x))")), x));
            }),
            "(* (+ 1 (^ x 2)))");
  EXPECT_EQ(Run([] {
              CasNode* x = CasNewNameLeaf("x");
              return Text(CasMergeConjugatePairs(CasEvaluate(Tree("(* (+ (c 0 -1) x) (+ 1 x))")), x));
            }),
            Run([] { return Text(CasEvaluate(Tree("(* (+ (c 0 -1) x) (+ 1 x))"))); }));
  // The leading 2 of 2x + 1 moves out to the front, leaving x + 1/2, so that both sums start with
  // coefficient 1.
  EXPECT_EQ(Run([] { return Text(CasNormalizeLinearFactors(CasEvaluate(Tree("(* (+ (* 2 x) 1) (+ x -3))")))); }),
            Run([] { return Text(CasEvaluate(Tree("(* 2 (+ x 1/2) (+ x -3))"))); }));
}

TEST_F(FactorSteps, ConjugateFactorsPairWhereverTheyStand) {
  // The split of x^3 + 1 puts the real root between its complex ones: the
  // adjacent merge leaves them, the pairing finds the partner further on.
  const char* const product = "(* (+ (c 1/2 1/2) x) (+ 1 x) (+ (c 1/2 -1/2) x))";
  struct Row {
    const char* input;
    const char* expected;
  };
  // In the first row (x + 1/2)^2 + 1/4 = x^2 + x + 1/2. In the second row the pair for i encloses
  // the pair for 2i, so partners are found across other complex factors too.
  const Row rows[] = {
      {product, "(* (+ 1/2 x (^ x 2)) (+ 1 x))"},
      {"(* (+ (c 0 -1) x) (+ (c 0 -2) x) (+ (c 0 2) x) (+ (c 0 1) x))", "(* (+ 1 (^ x 2)) (+ 4 (^ x 2)))"},
      // Nothing to pair with: left as it is.
      {"(* (+ (c 0 -1) x) (+ 1 x))", "(* (+ (c 0 -1) x) (+ 1 x))"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    // The factors as the split leaves them, in their order (not sorted).
    EXPECT_EQ(Run([&] { return Text(CasEvaluate(CasPairConjugateFactors(Tree(row.input)))); }),
              Run([&] { return Text(CasEvaluate(Tree(row.expected))); }));
  }
  // The contrast to the pairing above: on the same product the adjacent merge finds no
  // neighbouring partners, so complex numbers are still in the tree.
  EXPECT_EQ(Run([&] {
              CasNode* x = CasNewNameLeaf("x");
              return std::to_string(CasTreeHasOpcode(CasMergeConjugatePairs(Tree(product), x), kOpComplex));
            }),
            "1");
}

TEST_F(FactorSteps, EvaluationPointsRunByIncreasingSum) {
  // The point is written out before it is advanced, so the first entry is the initial point, with
  // every coordinate 1.
  auto walk = [](std::size_t k, int count) {
    std::vector<int> v;
    CasInitialPoint(v, k);
    std::string out;
    for (int i = 0; i < count; ++i) {
      out += "(";
      for (std::size_t j = 0; j < v.size(); ++j) out += (j ? "," : "") + std::to_string(v[j]);
      out += ")";
      CasNextEvaluationPoint(v);
    }
    return out;
  };
  EXPECT_EQ(walk(1, 3), "(1)(2)(3)");
  EXPECT_EQ(walk(2, 7), "(1,1)(2,1)(1,2)(3,1)(2,2)(1,3)(4,1)");
  // Within one sum the last coordinate grows slowest: for sum 5 the points ending in 1 come first,
  // then those ending in 2, then (1,1,3). The sums 3, 4 and 5 have 1, 3 and 6 points, ten in all.
  EXPECT_EQ(walk(3, 10), "(1,1,1)(2,1,1)(1,2,1)(1,1,2)(3,1,1)(2,2,1)(1,3,1)(2,1,2)(1,2,2)(1,1,3)");
}

TEST_F(FactorSteps, MultivariateFactorsMultiplyBack) {
  const char* const products[] = {
      // integer leading coefficient
      "(* (+ (* x y) 2) (+ x (^ y 2) 1))",
      "(* (+ (^ x 2) (* 3 y) -1) (+ x (* -2 y) 5) (+ x y z))",
      // polynomial leading coefficients (distinguishing primes)
      "(* (+ (* (^ x 2) y) 3) (+ (* x y) (* -2 y) 1))",
      "(* (+ (* (+ y 1) (^ x 2)) 7) (+ (* y x) 3) (+ (* (+ y 2) x) -1))",
      // content of the image
      "(* (+ (* 2 x) y 1) (+ x (* 3 y) -2))",
      // total degree 12: square-free by an image, its decomposition skipped
      "(* (+ (* (^ x 5) (^ y 2)) (* 3 (^ x 2) (^ y 3)) (* -1 y) 2) (+ (* (^ x 3) (^ y 2)) (* -1 x (^ y 4)) (* 5 x) -7))",
      // a square factor in two names
      "(* (^ (+ x y 2) 2) (+ (* x y) 3))",
  };
  for (const char* input : products) {
    SCOPED_TRACE(input);
    EXPECT_EQ(Run([&] {
                CasResetPool();
                // The product is expanded first, so the factoriser gets no hint of the factors it
                // has to find.
                CasNode* expanded = CasExpand(CasEvaluate(Tree(input)));
                CasNode* factored = CasDispatch(CasNewUnary(kOpFactor, CasCopyTree(expanded)));
                if (Text(CasExpand(CasCopyTree(factored))) != Text(expanded)) return "differs: " + Text(factored);
                // An answer that is not a product counts as one factor.
                const int count = factored->opcode == kOpProduct ? factored->count : 1;
                return std::to_string(count);
              }),
              Run([&] {
                // The expected count is read from the row as written, so a new row must list
                // irreducible factors. A power is one operand: the row with the square counts 2,
                // not 3.
                CasNode* t = CasEvaluate(Tree(input));
                return std::to_string(t->opcode == kOpProduct ? t->count : 1);
              }));
  }
}

TEST_F(FactorSteps, TaylorCoefficientsAndLiftedBezout) {
  // (y - 2)^2 * x + 3y = x*y^2 - 4xy + 4x + 3y: the coefficient of
  // (y - 2)^1 at y = 2 is 3, of (y - 2)^2 it is x.
  EXPECT_EQ(Run([] {
              CasNode* e = CasExpand(CasEvaluate(Tree("(+ (* (^ (+ y -2) 2) x) (* 3 y))")));
              CasNode* y = CasNewNameLeaf("y");
              // The tree is needed for the second coefficient as well, so the first call gets a
              // copy. Since 3y = 6 + 3(y - 2), the first-order coefficient is 3.
              const std::string first = Text(CasTaylorCoefficient(CasCopyTree(e), y, 2, 1));
              return first + " " + Text(CasTaylorCoefficient(e, y, 2, 2));
            }),
            "3 x");
  EXPECT_EQ(Run([] {
              CasNode* s = nullptr;
              CasNode* t = nullptr;
              CasNode* a = Poly({1, 0, 1});
              CasNode* b = Poly({1, 1});
              // Modulo 5 the two polynomials are coprime, and 3 steps of the power lead to 5^3 =
              // 125. By hand a - (x - 1)b = 2, and the inverse of 2 modulo 125 is 63, so s = 63
              // and t = -63(x - 1) solve it. a and b are read again below, so the call has to
              // leave them intact.
              CasLiftExtendedGcd(a, b, 5, 3, &s, &t);
              // Over the integers the sum is only congruent to 1; with the values above it is 126.
              // The reduction brings it to 1 and drops terms that are multiples of 125.
              CasNode* one = CasIntReduceMod(CasIntAdd(CasIntMultiply(s, CasCopyTree(a)), CasIntMultiply(t, CasCopyTree(b))),
                                             BigFromInt32(125));
              return Coefficients(one);
            }),
            "[1]");
}

TEST_F(FactorSteps, FactorFlagComesBackAfterARaisedError) {
  // The flag belongs to no object and outlives a test, so it is set to a known value before the
  // check.
  CasSetFactorActive(0);
  // The error leaves the block while the scope is still open, so only the scope's destructor can
  // put the flag back to 0.
  EXPECT_EQ(Raised([] {
              cas::FactorActiveScope active(1);
              CasRaiseError(kCasErrBreak);
            }),
            kCasErrBreak);
  EXPECT_EQ(CasIsFactorActive(), 0);
  // The leading coefficient's own factoring switches it off and back on.
  CasSetFactorActive(1);
  // The text only has to be non-empty; what counts is the flag after the call. The product has
  // leading coefficients in y, which is what makes the inner factoring run.
  EXPECT_EQ(Run([] { return Text(CasDispatch(CasNewUnary(kOpFactor, CasExpand(CasEvaluate(Tree("(* (+ (* (^ x 2) y) 3) (+ (* x y) 1))"))))))
                         .empty()
                         ? std::string("empty")
                         : std::string("ok"); }),
            "ok");
  EXPECT_EQ(CasIsFactorActive(), 1);
  // Switched off again, so that tests run later in the same process do not start with the flag on.
  CasSetFactorActive(0);
}

}  // namespace

// The gcds with cofactors of one common-denominator step, or of one
// derivative, expand through one shared memo. Against the same work with
// every expansion on its own (plain CasExpand), on generated rational
// expressions whose terms share factors: the same trees, node for node and
// flags included, or the same raise.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/simplify/polynomial/cas_poly_gcd.h"
#include "backup/algebra/simplify/polynomial/tests/poly_fixture.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"

namespace {

using treetext::TextWithFlags;
using treetext::Tree;

// Sums of products of powers of a few polynomials that meet one another
// (some of them sums of products, which the gcd expands), with integer and fraction coefficients.
class SharedGcdMaker {
 public:
  explicit SharedGcdMaker(unsigned seed) : random_(seed) {}

  std::string Sum(int terms) {
    std::string text = "(+";
    for (int k = 0; k < terms; ++k) text += " " + Term();
    return text + ")";
  }

  std::string Term() {
    const int coefficient = Pick(8);
    std::string text = "(* " + Coefficient(coefficient);
    const int factors = 1 + Pick(2);
    for (int k = 0; k < factors; ++k) {
      const int base = Pick(11);
      const int exponent = Pick(5) - 2;
      if (exponent == 0) continue;
      text += " (^ " + Base(base) + " " + std::to_string(exponent) + ")";
    }
    return text + ")";
  }

 private:
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  static std::string Base(int k) {
    static const char* const bases[] = {"x",
                                        "(+ x 1)",
                                        "(+ (^ x 3) (* -1 x) 2)",
                                        "(+ (* 3 (^ x 2)) -1)",
                                        "(+ (^ x 2) 1)",
                                        "(+ x (* -2 y) 3)",
                                        "(+ (^ x 2) (* x y) -1)",
                                        "(+ (* 2 x) -2)",
                                        "(^ (+ x 1) 2)",
                                        "(+ (* (+ x 1) (+ x -1)) 2)",
                                        "(+ (* (+ x 1) y) 1)"};
    return bases[k];
  }
  static std::string Coefficient(int k) {
    static const char* const coefficients[] = {"1", "-1", "6", "-36", "1/2", "-2/3", "12", "5/4"};
    return coefficients[k];
  }
  std::mt19937 random_;
};

class GcdSharedExpansions : public EngineTest {
 protected:
  void TearDown() override {
    CasSetGcdSharedExpansions(true);
    CasSetGcdReadsInPlace(true);
    EngineTest::TearDown();
  }

  // work(copy of the tree) with the shared expansions on and off.
  template <class Work>
  static void ExpectSame(const std::string& text, Work work) {
    ExpectSameWith(CasSetGcdSharedExpansions, text, work);
  }

  // work(copy of the tree) with the way set by turn on and off.
  template <class Work>
  static void ExpectSameWith(void (*turn)(bool), const std::string& text, Work work) {
    auto outcome = [&](bool on) {
      turn(on);
      std::string shown = polytest::Outcome([&] {
        CasNode* tree = CasEvaluate(Tree(text));
        return work(tree);
      });
      turn(true);
      return shown;
    };
    const std::string plain = outcome(false);
    EXPECT_EQ(outcome(true), plain) << text;
    // A case that fills the pool leaves its trees behind and every later
    // case would fill it too: the inputs are kept small enough.
    EXPECT_NE(plain, "raise 4") << text;
  }

  static std::string CommonDenominator(CasNode* tree) {
    CasNode* result = CasToCommonDenominator(tree);
    std::string shown = TextWithFlags(result);
    CasFreeTree(result);
    return shown;
  }

  static std::string Cancelled(CasNode* tree) {
    CasNode* n = nullptr;
    CasNode* d = nullptr;
    CasSplitNumDen(tree, &n, &d);
    CasNode* g = CasCancelCommonFactor(&n, &d);
    std::string shown = TextWithFlags(g) + " | " + TextWithFlags(n) + " | " + TextWithFlags(d);
    CasFreeTree(g);
    CasFreeTree(n);
    CasFreeTree(d);
    return shown;
  }

  // The tree as it evaluated (a derivative's text is its whole work).
  static std::string Evaluated(CasNode* tree) {
    std::string shown = TextWithFlags(tree);
    CasFreeTree(tree);
    return shown;
  }
};

TEST_F(GcdSharedExpansions, CommonDenominatorsAndCancelledPairsAreTheSame) {
  // By hand: the pattern of a third derivative's terms over a cubed cubic.
  const std::string byHand[] = {
      "(+ (* 36 (+ (* 3 (^ x 2)) -1) (+ (^ x 2) 1) x (^ (+ (^ x 3) (* -1 x) 2) -3)) "
      "(* -6 (+ (* 3 (^ x 2)) -1) (^ (+ (^ x 3) (* -1 x) 2) -2)) (* 2 x (^ (+ (^ x 3) (* -1 x) 2) -1)))",
      "(* 6 (^ (+ x 1) 3) (^ (+ (^ x 2) -1) -2))",
      "(+ (* r2.5 (^ (+ x 1) -1)) (* 1/2 (^ (+ (^ x 2) -1) -1)))",
  };
  for (const std::string& text : byHand) {
    ExpectSame(text, CommonDenominator);
    ExpectSame(text, Cancelled);
  }
  SharedGcdMaker maker(20261214u);
  for (int round = 0; round < 60; ++round) {
    const int terms = 2 + round % 3;
    const std::string text = maker.Sum(terms);
    ExpectSame(text, CommonDenominator);
    const std::string product = maker.Term();
    ExpectSame(product, Cancelled);
    if (HasFailure()) return;
  }
}

TEST_F(GcdSharedExpansions, DerivativesOfRationalFunctionsAreTheSame) {
  ExpectSame("(diff (* (+ (^ x 2) 1) (^ (+ (^ x 3) (* -1 x) 2) -1)) x 3)", Evaluated);
  SharedGcdMaker maker(7u);
  for (int round = 0; round < 16; ++round) {
    const std::string sum = maker.Sum(2);
    ExpectSame("(diff " + sum + " x " + std::to_string(1 + round % 2) + ")", Evaluated);
    if (HasFailure()) return;
  }
}

// The gcds with cofactors read their expanded operands in place where the
// word gcd takes them, instead of handing it copies: the same trees as with
// the copies, on the same generated sums, products and derivatives.
TEST_F(GcdSharedExpansions, GcdsReadingTheirOperandsInPlaceAreTheSame) {
  ExpectSameWith(CasSetGcdReadsInPlace, "(diff (* (+ (^ x 2) 1) (^ (+ (^ x 3) (* -1 x) 2) -1)) x 3)", Evaluated);
  SharedGcdMaker maker(31u);
  for (int round = 0; round < 40; ++round) {
    const int terms = 2 + round % 3;
    ExpectSameWith(CasSetGcdReadsInPlace, maker.Sum(terms), CommonDenominator);
    ExpectSameWith(CasSetGcdReadsInPlace, maker.Term(), Cancelled);
    if (round < 8) {
      const std::string sum = maker.Sum(2);
      ExpectSameWith(CasSetGcdReadsInPlace, "(diff " + sum + " x " + std::to_string(1 + round % 2) + ")", Evaluated);
    }
    if (HasFailure()) return;
  }
}

}  // namespace

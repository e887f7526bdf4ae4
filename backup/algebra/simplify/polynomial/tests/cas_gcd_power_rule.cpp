// The gcd with cofactors of an integer power takes the power's base over
// instead of copying it out, hands the base itself to the last unit of the
// exponent, and builds the base to the n directly where the first unit
// finds nothing and the products would merge into it. Against the way that
// copies the base and multiplies (kept for this test): the same gcd and
// cofactors, node for node with every flag, or the same raise, on generated
// powers meeting polynomials that hold their base zero, one or several
// times (so that the units run out, stop early, or all find it), on powers
// as parsed with odd flags on their bases, through the cancellation of a
// fraction and through derivatives. The first unit read from an expanded
// base in place is compared in the same way with the unit read from a copy.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/numbers/cas_power.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/polynomial/cas_poly_gcd.h"
#include "backup/algebra/simplify/polynomial/tests/poly_fixture.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"

namespace {

using treetext::TextWithFlags;
using treetext::Tree;

const char* const kPowerRuleBases[] = {"(+ x 1)",
                                       "(+ (^ x 3) (* -1 x) 2)",
                                       "(+ (* 3 (^ x 2)) -1)",
                                       "(+ (* -2 x) 3)",
                                       "x",
                                       "(* 2 x)",
                                       "(+ x (* -2 y) 3)",
                                       "(+ (* 1/2 x) 1)",
                                       "(* (+ x 1) (+ x -1))",
                                       "(+ x -1)",
                                       "(+ (^ x 3) (* -1 x) -2)",
                                       "(+ (^ (+ x 1) 2) 1)"};
constexpr int kPowerRuleBaseCount = sizeof(kPowerRuleBases) / sizeof(kPowerRuleBases[0]);

// Powers of a base, and what they meet: a product of powers, or the
// expansion of one (a polynomial holding the base as often as drawn).
struct PowerRuleMaker {
  polytest::Draws draws;

  std::string Base() { return kPowerRuleBases[draws.Next(kPowerRuleBaseCount)]; }

  std::string Power(const std::string& base) {
    const int exponent = 1 + draws.Next(5);
    return "(^ " + base + " " + std::to_string(exponent) + ")";
  }

  // The base (most often) or another one, to 0..4, times further factors.
  std::string Other(const std::string& base) {
    static const char* const coefficients[] = {"1", "-1", "6", "-36", "2/3"};
    std::string text = "(* " + std::string(coefficients[draws.Next(5)]);
    const bool same = draws.Next(4) != 0;
    const std::string first = same ? base : Base();
    const int times = draws.Next(5);
    if (times > 0) text += " (^ " + first + " " + std::to_string(times) + ")";
    const int more = draws.Next(3);
    for (int k = 0; k < more; ++k) {
      const std::string factor = Base();
      text += " " + factor;
    }
    return text + " (+ x 5))";
  }
};

class GcdPowerRule : public EngineTest {
 protected:
  void TearDown() override {
    CasSetGcdPowerRuleTakesBase(true);
    CasSetGcdPowerRuleReadsBaseInPlace(true);
    CasClearApproxArith();
    EngineTest::TearDown();
  }

  // work(evaluated tree) with the base taken over and copied.
  template <class Work>
  static void ExpectSame(const std::string& text, Work work) {
    auto outcome = [&](bool takesBase) {
      CasSetGcdPowerRuleTakesBase(takesBase);
      std::string shown = polytest::Outcome([&] { return work(CasEvaluate(Tree(text))); });
      CasSetGcdPowerRuleTakesBase(true);
      return shown;
    };
    const std::string copied = outcome(false);
    EXPECT_EQ(outcome(true), copied) << text;
    EXPECT_NE(copied, "raise 4") << text;
  }

  static std::string Shown(CasNode* g, CasNode* a, CasNode* b) {
    std::string shown = TextWithFlags(g) + " | " + TextWithFlags(a) + " | " + TextWithFlags(b);
    CasFreeTree(g);
    CasFreeTree(a);
    CasFreeTree(b);
    return shown;
  }

  // The gcd with cofactors of the pair's two operands, each side expanded
  // when asked, with the power first or second.
  static std::string GcdOfPair(CasNode* pair, bool expandOther, bool powerFirst, bool approx = false) {
    CasNode* power = CasCopyTree(pair->u.links.first);
    CasNode* other = CasCopyTree(pair->u.links.cells->operand);
    CasFreeTree(pair);
    if (expandOther) other = CasExpand(other);
    CasNode** a = powerFirst ? &power : &other;
    CasNode** b = powerFirst ? &other : &power;
    if (approx) CasSetApproxArith();
    CasNode* g = CasGcdWithCofactors(a, b);
    CasClearApproxArith();
    return Shown(g, power, other);
  }

  static std::string Cancelled(CasNode* tree) {
    CasNode* n = nullptr;
    CasNode* d = nullptr;
    CasSplitNumDen(tree, &n, &d);
    CasNode* g = CasCancelCommonFactor(&n, &d);
    return Shown(g, n, d);
  }

  static std::string Evaluated(CasNode* tree) {
    std::string shown = TextWithFlags(tree);
    CasFreeTree(tree);
    return shown;
  }
};

TEST_F(GcdPowerRule, GcdsOfPowersWithPolynomialsAreTheSame) {
  // By hand: the units stop at the first (coprime: the cofactor becomes the
  // base to the n, also under decimal arithmetic and for a base that looks
  // negative), after two of three, and find the base every time (the last
  // unit takes the base itself).
  const char* const byHand[] = {
      "(list (^ (+ (^ x 3) (* -1 x) 2) 4) (* 36 (+ (* 3 (^ x 2)) -1) (+ (^ x 2) 1) x))",
      "(list (^ (+ (^ x 3) (* -1 x) 2) 2) (+ (^ x 2) 1))",
      "(list (^ (+ (^ x 3) (* -1 x) -2) 3) (+ (^ x 2) 1))",
      "(list (^ (+ x 1) 3) (* (^ (+ x 1) 2) (+ x -1)))",
      "(list (^ (+ x 1) 2) (* (^ (+ x 1) 3) (+ x -1)))",
      "(list (^ (* 2 x) 3) (* 6 (^ x 4)))",
  };
  for (const char* text : byHand) {
    for (const bool expandOther : {false, true}) {
      ExpectSame(text, [&](CasNode* pair) { return GcdOfPair(pair, expandOther, true); });
      ExpectSame(text, [&](CasNode* pair) { return GcdOfPair(pair, expandOther, false); });
      ExpectSame(text, [&](CasNode* pair) { return GcdOfPair(pair, expandOther, true, true); });
    }
  }
  PowerRuleMaker maker{{20261214u}};
  for (int round = 0; round < 60; ++round) {
    const std::string base = maker.Base();
    const std::string power = maker.Power(base);
    const std::string other = maker.Other(base);
    const bool expandOther = round % 3 != 0;
    const bool powerFirst = round % 2 == 0;
    ExpectSame("(list " + power + " " + other + ")",
               [&](CasNode* pair) { return GcdOfPair(pair, expandOther, powerFirst); });
    if (HasFailure()) return;
  }
}

// Powers as parsed, not evaluated (a base that looks negative stays one),
// their bases carrying flags the engine's steps may or may not leave on
// them: the cofactor that the first unit leaves differs from the base in
// its flags, or the products turn the base.
TEST_F(GcdPowerRule, RawPowersWithOddFlagsAreTheSame) {
  static const char* const others[] = {"(+ (^ x 2) 1)", "36", "x", "(+ (* 2 (^ x 2)) -2)"};
  static const std::uint8_t flagsOn[] = {0, kCasFlagFinal, kCasFlagKeepShape, kCasFlagConstant};
  for (int b = 0; b < kPowerRuleBaseCount; ++b) {
    for (const int n : {2, 3, 5}) {
      for (const std::uint8_t flags : flagsOn) {
        for (const char* other : others) {
          const std::string text = "(^ " + std::string(kPowerRuleBases[b]) + " " + std::to_string(n) + ")";
          auto shown = [&](bool takesBase) {
            CasSetGcdPowerRuleTakesBase(takesBase);
            std::string out = polytest::Outcome([&] {
              CasNode* power = Tree(text);
              power->u.links.first->flags |= flags;
              CasNode* q = Tree(other);
              CasNode* g = CasGcdWithCofactors(&power, &q);
              return Shown(g, power, q);
            });
            CasSetGcdPowerRuleTakesBase(true);
            return out;
          };
          const std::string copied = shown(false);
          EXPECT_EQ(shown(true), copied) << text << " flags " << int{flags} << " | " << other;
          if (HasFailure()) return;
        }
      }
    }
  }
}

TEST_F(GcdPowerRule, CancelledFractionsAndDerivativesAreTheSame) {
  PowerRuleMaker maker{{7u}};
  for (int round = 0; round < 40; ++round) {
    const std::string base = maker.Base();
    const std::string power = maker.Power(base);
    const std::string other = maker.Other(base);
    ExpectSame("(* " + other + " (^ " + power + " -1))", Cancelled);
    if (HasFailure()) return;
  }
  ExpectSame("(diff (* (+ (^ x 2) 1) (^ (+ (^ x 3) (* -1 x) 2) -1)) x 3)", Evaluated);
  ExpectSame("(diff (* (^ (+ x 1) 2) (^ (+ (^ x 2) -1) -2)) x 2)", Evaluated);
  ExpectSame("(diff (* (+ x y) (^ (+ x (* -2 y) 3) -3)) x 2)", Evaluated);
}

// The first unit read from an expanded base in place against the unit read
// from a copy: powers over evaluated bases (as they are, with the constant
// flag on, looking negative, with a fraction or a content other than 1)
// meeting expanded polynomials that hold them none, one or several times,
// unexpanded ones, integers (0 among them), names and errors, with the
// power on either side and under decimal arithmetic.
TEST_F(GcdPowerRule, FirstUnitReadInPlaceIsTheSame) {
  static const char* const bases[] = {"(+ x 1)", "(+ (^ x 3) (* -1 x) 2)", "(+ (* 3 (^ x 2)) -1)",
                                      "(+ x (* -2 y) 3)", "(+ (* 1/2 x) 1)", "(+ (* -1 x) -1)",
                                      "(+ (* -1 (^ x 2)) 1)", "(+ (^ x 2) 1)",
                                      "(+ (* 2 x) 4)"};
  static const char* const others[] = {"(+ (^ x 2) 1)",
                                       "(+ (^ x 3) (* 3 (^ x 2)) (* 3 x) 1)",
                                       "(+ (^ x 4) (* -1 (^ x 2)) (* 4 x) 4)",
                                       "(+ (* 2 (^ x 2)) -2)",
                                       "(+ (^ x 2) (* -2 y x) (* 3 x) y (* -2 (^ y 2)) 3)",
                                       "(* (+ x 1) (+ x 5))",
                                       "(^ (+ x 1) 3)",
                                       "(+ (^ (+ x 1) 2) -1)",
                                       "36",
                                       "35",
                                       "-6",
                                       "0",
                                       "x",
                                       "err16"};
  static const std::uint8_t flagsOn[] = {0, kCasFlagConstant};
  for (const char* base : bases) {
    for (const int n : {2, 3}) {
      for (const char* other : others) {
        for (const std::uint8_t flags : flagsOn) {
          for (const int order : {0, 1, 2}) {
            const std::string text = "(^ " + std::string(base) + " " + std::to_string(n) + ")";
            auto shown = [&](bool inPlace) {
              CasSetGcdPowerRuleReadsBaseInPlace(inPlace);
              std::string out = polytest::Outcome([&] {
                CasNode* power = CasNewPowerNode(CasEvaluate(Tree(base)), CasNewIntegerFromInt(n));
                power->u.links.first->flags |= flags;
                CasNode* q = Tree(other);
                if (order == 2) CasSetApproxArith();
                CasNode* g = order == 1 ? CasGcdWithCofactors(&q, &power) : CasGcdWithCofactors(&power, &q);
                CasClearApproxArith();
                return Shown(g, power, q);
              });
              CasSetGcdPowerRuleReadsBaseInPlace(true);
              return out;
            };
            const std::string copied = shown(false);
            EXPECT_EQ(shown(true), copied) << text << " flags " << int{flags} << " | " << other << " order " << order;
            if (HasFailure()) return;
          }
        }
      }
    }
  }
  // Generated: expanded powers meeting the expansion of a product that holds
  // the base as often as drawn, and the cancellations and derivatives whose
  // numerators are such products.
  PowerRuleMaker maker{{20261215u}};
  for (int round = 0; round < 60; ++round) {
    const std::string base = maker.Base();
    const std::string power = maker.Power(base);
    const std::string other = maker.Other(base);
    const bool powerFirst = round % 2 == 0;
    auto shown = [&](bool inPlace) {
      CasSetGcdPowerRuleReadsBaseInPlace(inPlace);
      std::string out = polytest::Outcome([&] {
        CasNode* pair = CasEvaluate(Tree("(list " + power + " " + other + ")"));
        return GcdOfPair(pair, true, powerFirst);
      });
      std::string cancelled = polytest::Outcome(
          [&] { return Cancelled(CasEvaluate(Tree("(* (expand " + other + ") (^ " + power + " -1))"))); });
      CasSetGcdPowerRuleReadsBaseInPlace(true);
      return out + " || " + cancelled;
    };
    const std::string copied = shown(false);
    EXPECT_EQ(shown(true), copied) << power << " | " << other;
    EXPECT_EQ(copied.find("raise 4"), std::string::npos) << power << " | " << other;
    if (HasFailure()) return;
  }
  for (const char* text : {"(diff (* (+ (^ x 2) 1) (^ (+ (^ x 3) (* -1 x) 2) -1)) x 3)",
                           "(diff (* (^ (+ x 1) 2) (^ (+ (^ x 2) -1) -2)) x 2)",
                           "(diff (* (+ x y) (^ (+ x (* -2 y) 3) -3)) x 2)"}) {
    auto shown = [&](bool inPlace) {
      CasSetGcdPowerRuleReadsBaseInPlace(inPlace);
      std::string out = polytest::Outcome([&] { return Evaluated(CasEvaluate(Tree(text))); });
      CasSetGcdPowerRuleReadsBaseInPlace(true);
      return out;
    };
    EXPECT_EQ(shown(true), shown(false)) << text;
  }
}

}  // namespace

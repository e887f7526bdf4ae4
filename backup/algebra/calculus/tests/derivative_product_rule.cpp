// The product rule builds each term from a copy of the product without the
// factor it replaces, and the rules take the derivative of a leaf or of the
// variable itself without copying it. Against copies of the whole product
// and of each leaf, by variables that are names, sums and numbers: the same
// derivatives node for node with every flag, the same raises, and the pool
// back where it was whenever it is so with the whole copies, on generated
// products and their higher derivatives.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "backup/algebra/calculus/diff/cas_derivative.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/simplify/polynomial/cas_poly_gcd.h"
#include "backup/algebra/simplify/polynomial/tests/poly_fixture.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"
#include "backup/memstore/work_heap/work_heap.h"

namespace {

using polytest::NodesWithFlags;
using polytest::Outcome;
using treetext::Tree;

class DerivativeProductRule : public EngineTest {
 protected:
  void TearDown() override {
    CasSetProductRuleSkipsReplacedFactor(true);
    CasSetGcdOnWords(true);
    EngineTest::TearDown();
  }

  // The evaluated tree's work: the derivative by x, or the diff node's
  // evaluation when the text is one.
  static std::string Shown(const std::string& text, const std::string& variable, bool skips) {
    CasSetProductRuleSkipsReplacedFactor(skips);
    const std::uint32_t before = cas::PoolBytesInUse();
    std::string shown = Outcome([&] {
      CasNode* tree = CasEvaluate(Tree(text));
      CasNode* v = Tree(variable);
      CasNode* result = text.rfind("(diff", 0) == 0 ? tree : CasDerivative(tree, v);
      std::string out = NodesWithFlags(result);
      CasFreeTree(result);
      CasFreeTree(v);
      return out;
    });
    CasSetProductRuleSkipsReplacedFactor(true);
    // Some evaluations keep blocks past the call, both ways alike (their
    // sizes follow placement): whether any are kept must be the same.
    return shown + (cas::PoolBytesInUse() == before ? "" : " (blocks kept)");
  }

  static void ExpectSame(const std::string& text, const std::string& variable = "x") {
    const std::string whole = Shown(text, variable, false);
    EXPECT_EQ(Shown(text, variable, true), whole) << text << " by " << variable;
    // A case that fills the pool leaves its trees behind and every later
    // case would fill it too: the inputs are kept small enough.
    EXPECT_EQ(whole.find("raise 4"), std::string::npos) << text;
  }
};

TEST_F(DerivativeProductRule, TermsMatchCopiesOfTheWholeProduct) {
  static const char* const factors[] = {"x",
                                        "y",
                                        "3",
                                        "-1/2",
                                        "(^ x 3)",
                                        "(+ x 1)",
                                        "(^ (+ x 1) -2)",
                                        "(^ (+ (^ x 3) (* -1 x) 2) -1)",
                                        "(+ (^ x 2) 1)",
                                        "(sin x)",
                                        "(ln x)",
                                        "(^ x y)",
                                        "(^ 2 x)",
                                        "(^ (+ x 1) 3)",
                                        "(* 2 x)",
                                        "r1.5"};
  polytest::Draws draws{20261217u};
  for (int round = 0; round < 160; ++round) {
    const int count = 2 + draws.Next(2);
    std::string product = "(*";
    for (int k = 0; k < count; ++k) {
      const std::string factor = factors[draws.Next(16)];
      product += " " + factor;
    }
    product += ")";
    const int order = draws.Next(3);
    static const char* const variables[] = {"x", "x", "y", "(+ x 1)", "3"};
    const std::string variable = variables[draws.Next(5)];
    ExpectSame(order == 0 ? product : "(diff " + product + " " + variable + " " + std::to_string(order) + ")",
               variable);
    if (HasFailure()) return;
  }
  ExpectSame("(diff (* (+ (^ x 2) 1) (^ (+ (^ x 3) (* -1 x) 2) -1)) x 3)");
}

// The pool is reset only between commands, so a long command (a program, a
// sum, a table) fills it through any block a step keeps. Derivatives whose
// normal form cancels over a gcd with a second name or a held kernel (the
// general gcd way, with its modular images), and those cancellations alone
// with the gcd on words off too: every block given back, no stray free.
TEST_F(DerivativeProductRule, LeavesNoBlocksBehind) {
  const auto expectClean = [](const std::string& what, auto&& work) {
    const std::uint32_t bytesBefore = cas::PoolBytesInUse();
    const std::uint64_t ignoredBefore = WorkHeapIgnoredFrees();
    const std::string shown = Outcome(work);
    EXPECT_EQ(shown.find("raise"), std::string::npos) << what << ": " << shown;
    EXPECT_EQ(cas::PoolBytesInUse(), bytesBefore) << what << ": blocks left behind";
    EXPECT_EQ(WorkHeapIgnoredFrees(), ignoredBefore) << what << ": a free of a pointer that is no live block";
  };
  static const char* const evaluated[] = {
      "(diff (* (ln x) (^ 2 x)) x 1)",       "(diff (* (ln x) (^ 2 x)) x 2)",       "(diff (* (ln x) (^ 2 x)) x 3)",
      "(diff (* 2 x (ln x) (^ 2 x)) x 2)",   "(diff (* 2 x (ln x) (^ 2 x)) x 3)",   "(diff (* (ln x) (^ 3 x)) x 1)",
      "(diff (* (ln x) (exp x)) x 1)",       "(+ (^ 2 x) (* (^ 2 x) (^ x -1)))",    "(+ (* (sin x) y) (* (sin x) (^ x -1)))"};
  for (const char* text : evaluated) {
    expectClean(text, [&] {
      CasNode* tree = CasEvaluate(Tree(text));
      if (std::string(text).rfind("(diff", 0) != 0) {
        CasGcdExpansionScope shared;
        tree = CasNormalForm(tree);
      }
      std::string out = NodesWithFlags(tree);
      CasFreeTree(tree);
      return out;
    });
  }
  static const char* const cancelled[][2] = {{"(+ (* x y) y)", "x"},
                                             {"(* x (^ 2 x))", "x"},
                                             {"(+ (* x (^ 2 x)) (^ 2 x))", "x"},
                                             {"(+ (* x (^ 2 x)) (^ 2 x))", "(+ x 1)"},
                                             {"(+ (* x (^ 2 y)) (^ 2 y))", "x"},
                                             {"(+ (* x (sin x)) (sin x))", "x"}};
  for (const bool onWords : {true, false}) {
    CasSetGcdOnWords(onWords);
    for (const auto& pair : cancelled) {
      const std::string numerator = pair[0];
      const std::string denominator = pair[1];
      expectClean(numerator + " over " + denominator + (onWords ? "" : ", words off"), [&] {
        CasNode* n = CasEvaluate(Tree(numerator));
        CasNode* d = CasEvaluate(Tree(denominator));
        CasCancelCommonFactorPair(&n, &d);
        std::string out = NodesWithFlags(n) + " / " + NodesWithFlags(d);
        CasFreeTree(n);
        CasFreeTree(d);
        return out;
      });
    }
  }
}

}  // namespace

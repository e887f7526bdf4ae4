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
#include "backup/algebra/simplify/polynomial/tests/poly_fixture.h"

namespace {

using polytest::NodesWithFlags;
using polytest::Outcome;
using treetext::Tree;

class DerivativeProductRule : public EngineTest {
 protected:
  void TearDown() override {
    CasSetProductRuleSkipsReplacedFactor(true);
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

}  // namespace

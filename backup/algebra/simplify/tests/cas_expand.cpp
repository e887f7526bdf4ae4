// Expansion: products of sums multiplied out, integer powers of sums by the
// binomial theorem or repeated products, fractional and negative powers
// split while expand works, and the expand command. Results are checked by
// value at two points and by their shape (CasIsExpanded), not by printed
// form.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_flatten.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/algebra/simplify/tests/shown_or_raised.h"
#include "backup/algebra/simplify/cas_simplify_flags.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/tests/algebra_values.h"

namespace {

using treetext::Text;
using treetext::TextWithFlags;
using treetext::Tree;

class Expansion : public ShownOrRaisedTest {
 protected:
  // "expanded", "not expanded" or "wrong value", or "raise N".
  static std::string Check(const char* input, CasNode* (*expand)(CasNode*)) {
    return Run([&]() -> std::string {
      CasNode* original = CasEvaluate(Tree(input));
      CasNode* result = expand(CasCopyTree(original));
      if (!algebra_values::SameValues(original, result)) return "wrong value " + Text(result);
      return CasIsExpanded(result) ? "expanded" : "not expanded " + Text(result);
    });
  }
  static CasNode* Command(CasNode* tree) { return CasEvaluate(CasNewUnaryRaw(kOpExpand, tree)); }
};

TEST_F(Expansion, TheCommandMultipliesOutAndKeepsTheValue) {
  const char* const inputs[] = {
      "(^ (+ a b) 3)",
      "(^ (+ a b) 2)",
      "(^ (+ a b c) 2)",
      "(* (+ x 1) (+ x -1))",
      "(^ (+ x (* -2 y)) 5)",
      "(* (^ (+ x 1) 2) (+ y -1))",
      "(^ (+ x y z) 4)",
      "(* 3 (+ a (^ (+ b c) 2)))",
      "(^ (* 2 (+ x 1)) 3)",
      "(^ (+ x (^ x 2) 1) 5)",      // terms that meet again
      "(^ (+ (* 2 x y) -1 (^ z 3)) 4)",
  };
  for (const char* input : inputs) {
    SCOPED_TRACE(input);
    EXPECT_EQ(Check(input, Command), "expanded");
  }
}

TEST_F(Expansion, PowersOfOneSumHaveTheBinomialTerms) {
  // (a+b)^3: four terms, built from the binomial coefficients.
  int terms = 0;
  std::string shown;
  ASSERT_EQ(Raised([&] {
              CasNode* result = Command(Tree("(^ (+ a b) 3)"));
              terms = result->opcode == kOpSum ? result->count : 1;
              EXPECT_TRUE(algebra_values::SameValues(result, Tree("(+ (^ a 3) (* 3 (^ a 2) b) (* 3 a (^ b 2)) (^ b 3))")));
            }),
            kCasOk);
  EXPECT_EQ(terms, 4);
  EXPECT_EQ(Raised([&] { shown = Text(Command(Tree("(^ (+ a b) 0)"))); }), kCasOk);
  EXPECT_EQ(shown, "1");
}

TEST_F(Expansion, NegativeAndFractionalPowersWhileTheCommandWorks) {
  std::string shown;
  // (a+b)^-2 is the reciprocal of the expanded square.
  ASSERT_EQ(Raised([&] {
              CasNode* result = Command(Tree("(^ (+ a b) -2)"));
              shown = Text(result);
              EXPECT_TRUE(algebra_values::SameValues(result, Tree("(^ (+ (^ a 2) (* 2 a b) (^ b 2)) -1)")));
            }),
            kCasOk);
  EXPECT_EQ(shown.rfind("(^ (+", 0), 0u) << shown;
  // x^(7/3) is x^2 * x^(1/3), x^(-1/2) is x^-1 * x^(1/2), x^(1/2) stays.
  struct Row {
    const char* power;
    const char* split;
  } rows[] = {{"(^ x 7/3)", "(* (^ x 2) (^ x 1/3))"},
              {"(^ x -1/2)", "(* (^ x -1) (^ x 1/2))"},
              {"(^ x 1/2)", "(^ x 1/2)"},
              {"(^ x -5/2)", "(* (^ x -3) (^ x 1/2))"},
              {"(^ x 3/2)", "(* x (^ x 1/2))"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.power);
    ASSERT_EQ(Raised([&] {
                CasNode* power = Tree(row.power);
                CasNode* base = CasCopyTree(power->u.links.first);
                CasNode* exponent = CasCopyTree(power->u.links.cells->operand);
                CasFreeTree(power);
                shown = Text(CasSplitRationalPower(base, exponent));
              }),
              kCasOk);
    EXPECT_EQ(shown, row.split);
  }
}

TEST_F(Expansion, DistributingProduct) {
  EXPECT_EQ(Check("(* 2 (+ x 1))", [](CasNode* t) {
              CasNode* a = CasCopyTree(t->u.links.first);
              CasNode* b = CasCopyTree(t->u.links.cells->operand);
              CasFreeTree(t);
              return CasMultiplyExpand(a, b);
            }),
            "expanded");
  std::string shown;
  // Negating a sum distributes the -1.
  ASSERT_EQ(Raised([&] {
              CasNode* negated = CasMultiplyExpand(CasNewMinusOne(), Tree("(+ a b)"));
              shown = negated->opcode == kOpSum ? "sum" : Text(negated);
              EXPECT_TRUE(algebra_values::SameValues(negated, Tree("(* -1 (+ a b))")));
            }),
            kCasOk);
  EXPECT_EQ(shown, "sum");
  // A running product of 0 ends the multiplication; the cells left are freed.
  ASSERT_EQ(Raised([&] {
              CasNode* product = Tree("(* (+ x 1) 0 (+ y 1))");
              CasOperandCell* cells = product->u.links.cells;
              product->u.links.cells = nullptr;
              product->count = 1;
              CasFreeTree(product);
              shown = Text(CasMultiplyOutCells(cells));
            }),
            kCasOk);
  EXPECT_EQ(shown, "0");
  EXPECT_EQ(Raised([] { CasMultiplyExpand(nullptr, CasNewOne()); }), kCasErrInternal);
}

TEST_F(Expansion, LimitsAndMisuse) {
  std::string shown;
  // Above 255 the power is left to the power simplifier.
  ASSERT_EQ(Raised([&] { shown = Text(CasExpandIntegerPower(Tree("(+ 1 x)"), Tree("256"))); }), kCasOk);
  EXPECT_EQ(shown, "(^ (+ 1 x) 256)");
  EXPECT_EQ(Raised([] { CasExpandIntegerPower(Tree("(+ 1 x)"), Tree("-2")); }), kCasErrInternal);
  EXPECT_EQ(Raised([] { CasExpandIntegerPower(Tree("(+ 1 x)"), Tree("1/2")); }), kCasErrInternal);
  EXPECT_EQ(Raised([] { CasExpandBinomialPower(Tree("(+ 1 x y)"), Tree("2")); }), kCasErrInternal);
  // A string argument gives error 2; a list is expanded element by element.
  ASSERT_EQ(Raised([&] { shown = Text(Command(Tree("\"s\""))); }), kCasOk);
  EXPECT_EQ(shown, "err2");
  ASSERT_EQ(Raised([&] { shown = Text(Command(Tree("(list (^ (+ x 1) 2) 2)"))); }), kCasOk);
  EXPECT_EQ(shown.rfind("(list (+", 0), 0u) << shown;
  // The flag is down again after the command, also when it failed.
  EXPECT_EQ(CasIsExpandInProgress(), 0);
}

TEST_F(Expansion, MultiplyingOutKeepsTheSmallerFormWhenAsked) {
  std::string shown;
  ASSERT_EQ(Raised([&] { shown = Text(CasMultiplyOutProducts(Tree("(* (+ x 1) (+ y 1) (+ z 1))"), 1)); }), kCasOk);
  EXPECT_EQ(shown, "(* (+ x 1) (+ y 1) (+ z 1))");
  ASSERT_EQ(Raised([&] { shown = Text(CasMultiplyOutProducts(Tree("(* 2 (+ x 1))"), 1)); }), kCasOk);
  EXPECT_EQ(shown.rfind("(+", 0), 0u) << shown;
}

// Products of sums of monomials, multiplied out keeping the smaller form:
// built out every time, and with the size known beforehand where it can be.
// The factors take their names from pools of their own or, now and then,
// from a shared one (then the count is not known and the product is built).
class MultiplyOutProductMaker {
 public:
  explicit MultiplyOutProductMaker(unsigned seed) : random_(seed) {}

  std::string Product() {
    const int factors = 1 + Pick(3);
    const bool shared = Pick(5) == 0;
    std::string text = "(*";
    if (Pick(3) == 0) text += " " + Coefficient();
    for (int f = 0; f < factors; ++f) text += " " + Sum(shared ? 0 : f);
    text += ")";
    // Sometimes inside a sum or a list, which walk on after the product.
    const int outer = Pick(4);
    if (outer == 0) return "(+ " + text + " w)";
    if (outer == 1) return "(list " + text + " 2)";
    return text;
  }

 private:
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  std::string Coefficient() {
    static const char* const values[] = {"1", "-1", "2", "-3", "7", "1000000", "-281474976710655", "1/2"};
    return values[Pick(8)];
  }
  std::string Power(int pool) {
    static const char* const names[3][2] = {{"a", "b"}, {"c", "d"}, {"x", "y"}};
    const std::string name = names[pool][Pick(2)];
    const int exponent = Pick(4);
    return exponent <= 1 ? name : "(^ " + name + " " + std::to_string(exponent) + ")";
  }
  std::string Monomial(int pool) {
    const int shape = Pick(4);
    if (shape == 0) return Coefficient();
    if (shape == 1) return Power(pool);
    std::string text = "(* " + Coefficient();
    text += " " + Power(pool);
    if (shape == 3) text += " " + Power(pool);
    return text + ")";
  }
  std::string Sum(int pool) {
    const int summands = 1 + Pick(6);
    std::string text = "(+";
    for (int k = 0; k < summands; ++k) text += " " + Monomial(pool);
    return text + ")";
  }
  std::mt19937 random_;
};

TEST_F(Expansion, KeepingTheSmallerFormWithoutBuildingGivesTheSameTrees) {
  auto both = [](const std::string& input) {
    auto shown = [&](bool buildAll) {
      return Run([&] {
        CasNode* tree = CasEvaluate(Tree(input.c_str()));
        CasNode* result = nullptr;
        if (buildAll) {
          CasMultiplyOutBuildingAllScope scope;
          result = CasMultiplyOutProducts(tree, 1);
        } else {
          result = CasMultiplyOutProducts(tree, 1);
        }
        std::string text = TextWithFlags(result);
        CasFreeTree(result);
        return text;
      });
    };
    EXPECT_EQ(shown(false), shown(true)) << input;
  };
  // By hand: the larger multiplied-out form (left), a smaller one (built),
  // a shared name (built), terms that cancel, a factor of another shape,
  // factors in one name whose 32 products collapse to x^16 - 1 (built).
  for (const char* input : {"(* (+ 1 (* 2 x) (* 3 (^ x 2))) (+ 1 (* 2 y) (* 3 (^ y 2))))", "(* 2 (+ x 1))",
                            "(* (+ x 1) (+ x -1))", "(* (+ x y) (+ x (* -1 y)))", "(* (+ x 1) (+ y (sin z)))",
                            "(* (+ a b c d) (+ x y) (+ 1 z) (+ 2 w))",
                            "(* (+ 1 x) (+ -1 x) (+ 1 (^ x 2)) (+ 1 (^ x 4)) (+ 1 (^ x 8)))"})
    both(input);
  MultiplyOutProductMaker maker(20261214u);
  for (int k = 0; k < 300 && !::testing::Test::HasFailure(); ++k) both(maker.Product());
}

}  // namespace

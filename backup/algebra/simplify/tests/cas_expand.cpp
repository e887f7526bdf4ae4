// Expansion: products of sums multiplied out, integer powers of sums by the
// binomial theorem or repeated products, fractional and negative powers
// split while expand works, and the expand command. Results are checked by
// value at two points and by their shape (CasIsExpanded), not by printed
// form.

#include <gtest/gtest.h>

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

}  // namespace

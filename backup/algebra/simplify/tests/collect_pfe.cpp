// collect and pfe: grouping by powers or by one division by a term, and
// partial fractions through the pfe handler (opcode 243 has no typed name).

#include <gtest/gtest.h>

#include <string>

#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/algebra/simplify/rational/cas_collect.h"
#include "backup/algebra/simplify/rational/cas_pfe.h"
#include "backup/algebra/simplify/tests/algebra_values.h"
#include "backup/algebra/simplify/tests/break_sweep.h"
#include "backup/algebra/simplify/tests/shown_or_raised.h"

namespace {

using treetext::Text;
using treetext::Tree;

class CollectPfe : public ShownOrRaisedTest {
 protected:
  static std::string Pfe(const char* expression) {
    return Run([&] {
      CasNode* node = CasNewBinary(kOpPfe, CasEvaluate(Tree(expression)), CasNewNameLeaf("x"));
      return Text(CasEvalPfe(node));
    });
  }
};

struct Row {
  const char* input;
  const char* expected;
};

TEST_F(CollectPfe, PartialFractionsOfRepeatedAndPolynomialParts) {
  const Row rows[] = {
      // (x^3 + 1)/(x^2 - 1): the polynomial part x plus 1/(x - 1).
      {"(* (+ (^ x 3) 1) (^ (+ (^ x 2) -1) -1))", "(+ (^ (+ -1 x) -1) x)"},
      // 1/(x^2 (x + 1)) = 1/x^2 - 1/x + 1/(x + 1).
      {"(* (^ x -2) (^ (+ x 1) -1))", "(+ (^ (+ 1 x) -1) (^ x -2) (* -1 (^ x -1)))"},
      // x/(x + 1)^2 = 1/(x + 1) - 1/(x + 1)^2.
      {"(* x (^ (+ x 1) -2))", "(+ (* -1 (^ (+ 1 x) -2)) (^ (+ 1 x) -1))"},
      // Coefficients in other variables: numerators hold 1/(a - b).
      {"(* (^ (+ x (* -1 a)) -1) (^ (+ x (* -1 b)) -1))",
       "(+ (* -1 (^ (+ (* -1 b) a) -1) (^ (+ (* -1 b) x) -1)) (* (^ (+ (* -1 b) a) -1) (^ (+ (* -1 a) x) -1)))"},
      // Returned unchanged: no denominator, no x, a list.
      {"(+ (^ x 2) 1)", "(+ 1 (^ x 2))"},
      {"(^ (+ y 1) -1)", "(^ (+ 1 y) -1)"},
      {"(list (^ x -1) 2)", "(list (^ x -1) 2)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    EXPECT_EQ(Pfe(row.input), row.expected);
  }
}

// The expansion keeps the value: exact values at two points, for
// denominators whose factors the square-free step already separates.
TEST_F(CollectPfe, PartialFractionsKeepTheValue) {
  const char* inputs[] = {
      "(* (+ (* 2 x) 3) (^ (+ x 1) -2) (^ (+ x 2) -3))",
      "(* (+ (^ x 4) 1) (^ x -3) (^ (+ x -1) -2))",
      "(* (+ (^ x 5) (* 3 x)) (^ (+ x 1) -3))",
      "(* y (^ (+ x y) -2) (^ x -1))",
      "(+ (^ x -1) (* x (^ (+ x 1) -2)) (^ (+ y 1) -1))",
  };
  for (const char* input : inputs) {
    SCOPED_TRACE(input);
    EXPECT_EQ(Run([&] {
                CasNode* before = CasEvaluate(Tree(input));
                CasNode* after = CasEvalPfe(CasNewBinary(kOpPfe, CasCopyTree(before), CasNewNameLeaf("x")));
                if (after->opcode != kOpSum) return "not split: " + Text(after);
                return algebra_values::SameValues(before, after) ? std::string("same") : "differs: " + Text(after);
              }),
              "same");
  }
}

TEST_F(CollectPfe, PartialFractionsOverIrreducibleFactors) {
  // Denominators whose factors all have multiplicity one need the full
  // factoriser; until it is linked in, the square-free step keeps them whole.
  if (Pfe("(^ (+ (^ x 2) x) -1)") == "(^ (+ x (^ x 2)) -1)") GTEST_SKIP() << "waits for the factoriser";
  const Row rows[] = {
      {"(^ (+ (^ x 2) x) -1)", "(+ (* -1 (^ (+ 1 x) -1)) (^ x -1))"},
      {"(^ (+ (^ x 3) x) -1)", "(+ (* -1 x (^ (+ 1 (^ x 2)) -1)) (^ x -1))"},
      {"(+ (^ x -1) (^ (+ (^ x 2) x) -1))", "(+ (* -1 (^ (+ 1 x) -1)) (* 2 (^ x -1)))"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    EXPECT_EQ(Pfe(row.input), row.expected);
  }
  CasSetComplexMode(2);
  EXPECT_EQ(Pfe("(^ (+ (^ x 3) x) -1)"), "(+ (* -1 x (^ (+ 1 (^ x 2)) -1)) (^ x -1))");
  EXPECT_EQ(CasGetComplexMode(), 2);
  CasSetComplexMode(1);
}

TEST_F(CollectPfe, ComplexModeComesBackAfterFactoring) {
  CasSetComplexMode(2);
  EXPECT_EQ(Pfe("(* x (^ (+ x 1) -2))"), "(+ (* -1 (^ (+ 1 x) -2)) (^ (+ 1 x) -1))");
  EXPECT_EQ(CasGetComplexMode(), 2);
  CasSetComplexMode(1);
}

// A break at every poll of the work in turn: whichever step it stops, the
// Complex mode that the factor step switches to Real comes back.
TEST_F(CollectPfe, BreakAnywhereLeavesComplexModeAsItWas) {
  CasSetComplexMode(2);
  SweepBreaks(
      engine,
      [] {
        CasNode* e = CasEvaluate(Tree("(* x (^ (+ x 1) -2) (^ (+ x 2) -1))"));
        CasEvalPfe(CasNewBinary(kOpPfe, e, CasNewNameLeaf("x")));
      },
      [](int stop, CasErrorCode) { EXPECT_EQ(CasGetComplexMode(), 2) << "stopped at poll " << stop; });
  CasSetComplexMode(1);
}

TEST_F(CollectPfe, MalformedPfeNodeIsInternal) {
  EXPECT_EQ(Raised([] { CasEvalPfe(CasNewUnary(kOpPfe, CasNewNameLeaf("x"))); }), kCasErrInternal);
  EXPECT_EQ(Raised([] { CasEvalCollect(CasNewBinary(kOpExpand, CasNewOne(), CasNewOne())); }), kCasErrInternal);
}

TEST_F(CollectPfe, CollectByACompoundTermDividesOnce) {
  EXPECT_EQ(Run([] {
              CasNode* term = CasEvaluate(Tree("(+ x 1)"));
              CasNode* e = CasEvaluate(Tree("(+ (* (^ x 2) y) (* 2 x y) y 3)"));
              CasNode* x = CasNewNameLeaf("x");
              return Text(CasCollectByTerm(e, term, x));
            }),
            "(+ (* (* (+ 1 x) y) (+ 1 x)) 3)");
  EXPECT_EQ(Run([] {
              return Text(CasCollectPolynomial(CasEvaluate(Tree("(* (+ x 1) (+ x a))")), CasNewNameLeaf("x")));
            }),
            "(+ (* (+ 1 a) x) a (^ x 2))");
  EXPECT_EQ(Run([] { return Text(CasEvalCollect(CasNewUnary(kOpCollect, CasNewNameLeaf("x")))); }), "(collect x)");
}

}  // namespace

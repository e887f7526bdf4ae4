// Numeric approximation in its three modes, and the small numeric passes
// beside it.

#include <gtest/gtest.h>

#include <string>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/print/cas_display.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/algebra/simplify/tests/shown_or_raised.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"

namespace {

using treetext::Text;
using treetext::Tree;

class Approximation : public ShownOrRaisedTest {
 protected:
  // Parsing, the function and printing all happen inside the one callable given to the base
  // fixture.
  static std::string Run(CasNode* (*fn)(CasNode*), const char* input) {
    return ShownOrRaisedTest::Run([&] { return Text(fn(Tree(input))); });
  }
  // Goes through the evaluator with an approximation node, so the command's handling is tested and
  // not just the direct call.
  static CasNode* Command(CasNode* tree) { return CasEvaluate(CasNewUnaryRaw(kOpApprox, tree)); }
};

// The rows pair folding with its limits: 1/4 + 2·pi collapses to one real, while x + 1/2 keeps its
// sum with the real in front, and the exponent of x^2 stays exact. Errors and infinities pass
// through unchanged.
TEST_F(Approximation, NumbersBecomeRealsAndTheirParentsFold) {
  struct Row {
    const char* input;
    const char* expected;
  } rows[] = {
      {"1/3", "r3.333333333333E-1"},
      {"pi", "r3.14159265358979"},
      {"x", "x"},
      {"(^ 2 1/2)", "r1.414213562373"},
      {"(+ 1/4 (* 2 pi))", "r6.53318530718"},
      {"(+ x 1/2)", "(+ r5E-1 x)"},
      {"(* pi (^ x 2))", "(* r3.14159265358979 (^ x 2))"},
      {"(list 1/3 e)", "(list r3.333333333333E-1 r2.71828182845905)"},
      {"err16", "err16"},
      {"inf1", "inf1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    EXPECT_EQ(Run(Command, row.input), row.expected);
  }
}

// The second case cannot fold because of x, yet the number inside still becomes a real.
TEST_F(Approximation, AbsOfANumberIsTakenHere) {
  EXPECT_EQ(Run(CasApproximate, "(abs -2/3)"), "r6.666666666667E-1");
  EXPECT_EQ(Run(CasApproximate, "(abs (+ x -1/2))"), "(abs (+ r-5E-1 x))");
}

// The modes differ only for a numeric base: 2^3 gets a real exponent in full mode and keeps 3 in
// result mode. With base x the exponent stays exact in both.
TEST_F(Approximation, IntegerExponentsStayExactInResultsOnly) {
  // With re-simplification off, the power shows what each mode did to it.
  CasSetDisplayDone(1);
  EXPECT_EQ(Run(CasApproximate, "(^ 2 3)"), "(^ r2 r3)");
  EXPECT_EQ(Run(CasApproximateResult, "(^ 2 3)"), "(^ r2 3)");
  EXPECT_EQ(Run(CasApproximate, "(^ x 3)"), "(^ x 3)");
  EXPECT_EQ(Run(CasApproximateResult, "(^ x 3)"), "(^ x 3)");
  // A square root is simplified again even then.
  EXPECT_EQ(Run(CasApproximateResult, "(^ 4 1/2)"), "r2");
  // The setting is global, so it is put back for the tests that follow.
  CasSetDisplayDone(0);
}

TEST_F(Approximation, ResultsKeepNamesFromBeingLookedUp) {
  std::string shown;
  ASSERT_EQ(Raised([&] {
              CasNode* result = CasApproximateResult(Tree("(+ x 1/3)"));
              // The real is operand 1, so the name x is found in the first cell.
              const CasNode* name = result->u.links.cells->operand;
              shown = Text(result) + ((name->flags & kCasFlagFinal) != 0 ? " final" : " open");
            }),
            kCasOk);
  EXPECT_EQ(shown, "(+ r3.333333333333E-1 x) final");
  // The approximate-arithmetic switch is as it was afterwards.
  ASSERT_EQ(Raised([] { CasApproximateResult(Tree("1/3")); }), kCasOk);
  EXPECT_EQ(CasIsApproxArith(), 0);
  // Repeated with the switch on, because a function that merely cleared it would pass the first
  // check.
  CasSetApproxArith();
  ASSERT_EQ(Raised([] { CasApproximateResult(Tree("1/3")); }), kCasOk);
  EXPECT_EQ(CasIsApproxArith(), 1);
  CasClearApproxArith();
}

TEST_F(Approximation, TheVariableOfACalculusNodeIsProtected) {
  ASSERT_EQ(Raised([] {
              CasNode* tree = Tree("(diff (^ x 2) x)");
              CasNode* copy = CasApproximateResult(tree);
              CasFreeTree(copy);
            }),
            kCasOk);
  // Starts at -1 so that the expected 0 can only come from the call.
  int unprotected = -1;
  ASSERT_EQ(Raised([&] { unprotected = CasIsNameUnprotected(CasNewNameX()); }), kCasOk);
  EXPECT_EQ(unprotected, 0);
}

// The hold stays around sin but disappears around a sum, and the times form comes back as an
// ordinary product.
TEST_F(Approximation, HeldFormsInFullMode) {
  EXPECT_EQ(Run(CasApproximate, "(inert (sin 1/2))"), "(Inert (sin r5E-1))");
  EXPECT_EQ(Run(CasApproximate, "(inert (+ x 1/2))"), "(+ r5E-1 x)");
  EXPECT_EQ(Run(CasApproximate, "(times 2 x)"), "(* r2 x)");
}

// 3E-7 is flushed and 1E-6 is kept. A complex number whose imaginary part is flushed collapses to
// its real part, but the product 0·x is not simplified further. Converting term numbers reaches
// coefficients and leaves an exponent alone.
TEST_F(Approximation, FlushingTinyRealsAndConvertingCoefficients) {
  EXPECT_EQ(Run(CasFlushRealZeros, "r1E-7"), "0");
  EXPECT_EQ(Run(CasFlushRealZeros, "r1E-6"), "r1E-6");
  EXPECT_EQ(Run(CasFlushRealZeros, "(c 2 r1E-9)"), "2");
  EXPECT_EQ(Run(CasFlushRealZeros, "(list r-1E-8 (* r3E-7 x))"), "(list 0 (* 0 x))");
  EXPECT_EQ(Run(CasApproximateTermNumbers, "(+ 1/2 (* 3 x))"), "(+ r5E-1 (* r3 x))");
  EXPECT_EQ(Run(CasApproximateTermNumbers, "(^ x 2)"), "(^ x 2)");
}

TEST_F(Approximation, RootsOfUnity) {
  std::string shown;
  ASSERT_EQ(Raised([&] { shown = Text(CasRootsOfUnity(1)); }), kCasOk);
  EXPECT_EQ(shown, "(list 1)");
  // Degree 0 is refused with an error; it does not give an empty list.
  EXPECT_EQ(Raised([] { CasRootsOfUnity(0); }), kCasErrInternal);
}

}  // namespace

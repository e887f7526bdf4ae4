// simplify: the size measure and the choice between forms, the
// trigonometric identities, the radical, absolute-value, power-splitting and
// denominator passes, factorials, square-free parts and coefficients.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "backup/algebra/calculus/sums/cas_factorial_shifts.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/pipeline/cas_radicals.h"
#include "backup/algebra/simplify/pipeline/cas_rationalise.h"
#include "backup/algebra/simplify/pipeline/cas_simplify_passes.h"
#include "backup/algebra/simplify/pipeline/cas_simplify_pipeline.h"
#include "backup/algebra/simplify/tests/algebra_values.h"
#include "backup/algebra/simplify/tests/break_sweep.h"
#include "backup/algebra/simplify/tests/shown_or_raised.h"

namespace {

using treetext::Text;
using treetext::Tree;

// Both strings are tree text compared character by character, so an expected value fixes the order
// of operands as well as the value. It may also read "raise N", since the passes run through Run.
struct PipelineRow {
  const char* input;
  const char* expected;
};

// Pass checks one step alone and Simplified the whole chain of evaluation and CasSimplify, so a
// failure in the first kind points at a single pass.
class SimplifyPipeline : public ShownOrRaisedTest {
 protected:
  // The pass on the tree as the parser leaves it (raw) or evaluated first.
  static std::string Pass(CasTreeFn pass, const char* input, bool evaluateFirst = true) {
    // Reading, evaluation and the pass all happen inside Run, so an error raised in any of the
    // three becomes the row's text instead of ending the test.
    return Run([&] {
      CasNode* t = Tree(input);
      if (evaluateFirst) t = CasEvaluate(t);
      return Text(pass(t));
    });
  }
  static std::string Simplified(const char* input) {
    return Run([&] { return Text(CasSimplify(CasEvaluate(Tree(input)))); });
  }
  // One evaluateFirst choice holds for all rows of a table. Pass false where the shape or operand
  // order of the input matters, because evaluation may already rewrite it: (+ x 1) comes out as (+
  // 1 x). A failing row is named by its trace and the rows after it still run.
  static void Table(CasTreeFn pass, std::initializer_list<PipelineRow> rows, bool evaluateFirst = true) {
    for (const PipelineRow& row : rows) {
      SCOPED_TRACE(row.input);
      EXPECT_EQ(Pass(pass, row.input, evaluateFirst), row.expected);
    }
  }
};

// For the sums of names here each operand costs its own measure plus one: x + y gives 4 and x + y
// + z gives 6. A sign is free on a single name, so -x measures 1 like x, and (-1)^n measures 2
// where x^2 measures 3.
TEST_F(SimplifyPipeline, MeasureCountsNodesWithSmallFormsForSignsAndConstants) {
  struct MeasureRow {
    const char* input;
    int measure;
  } rows[] = {
      {"x", 1}, {"(* -1 x)", 1}, {"(* -1 x y)", 3}, {"i", 1}, {"(c 0 2)", 2}, {"(c 1 2)", 3},
      {"pi", 1}, {"e", 1}, {"(+ x y)", 4}, {"(+ x y z)", 6}, {"(^ -1 n)", 2}, {"(^ x 2)", 3},
      {"(fixed x)", 1},
  };
  for (const MeasureRow& row : rows) {
    SCOPED_TRACE(row.input);
    // Starts at a value that no row expects, so a raise that leaves it unset fails the comparison
    // too.
    int measure = -1;
    EXPECT_EQ(Raised([&] { measure = CasComplexityMeasure(Tree(row.input)); }), kCasOk);
    EXPECT_EQ(measure, row.measure);
  }
  // A null tree is legal input and measures 0; it is not an internal error.
  EXPECT_EQ(CasComplexityMeasure(nullptr), 0);
}

// Fixes the second argument at 0 so that the function has the one-tree form CasApplyIfSmaller
// takes.
CasNode* Expanded(CasNode* t) { return CasMultiplyOutProducts(t, 0); }
// Gives back its input unchanged, so the candidate form ties with the current one by construction.
CasNode* Same(CasNode* t) { return t; }

// A new form has to be strictly smaller to win. Accepting ties would swap 2(1 + x) for 2 + 2x at
// the same measure of 6.
TEST_F(SimplifyPipeline, ApplyIfSmallerKeepsTheTreeOnATie) {
  EXPECT_EQ(Run([] {
              int best = 1000;
              CasNode* t = CasEvaluate(Tree("(* 2 (+ 1 x))"));
              // Measured after evaluation, because best has to describe the very tree that is
              // handed over with it. The 1000 above is overwritten before it is used.
              best = CasComplexityMeasure(t);
              t = CasApplyIfSmaller(t, Expanded, &best);
              return Text(t) + " " + std::to_string(best);
            }),
            "(* 2 (+ 1 x)) 6");
  EXPECT_EQ(Run([] {
              CasNode* t = CasEvaluate(Tree("(+ x y)"));
              int best = CasComplexityMeasure(t);
              // The address is compared, not the text: the text would be the same whether the node
              // was kept or replaced by an equal one.
              CasNode* kept = t;
              t = CasApplyIfSmaller(t, Same, &best);
              return std::string(t == kept ? "kept " : "replaced ") + std::to_string(best);
            }),
            "kept 4");
}

// Partners need the same argument and, for the squares, no coefficient: 2·sin² + 2·cos² stays, as
// does asin(x) + acos(y). In products cos = sin/tan, so sin²·cos becomes sin³/tan, and sin³/cos
// gives one sine to the tangent and keeps sin².
TEST_F(SimplifyPipeline, TrigIdentitiesTakeOnlyExactPartners) {
  // The identity pass and the re-evaluation of marked nodes are tested as a pair, so the expected
  // texts show the tree after both.
  auto pass = [](CasNode* t) { return CasReevaluateMarked(CasTrigIdentityPass(t)); };
  // The trees stay as read because factor order decides the outcome: sin·cos⁻¹ becomes tan, while
  // cos⁻¹·sin is left alone.
  Table(pass, {
                  {"(+ (^ (sin x) 2) (^ (cos x) 2))", "1"},
                  {"(+ (* 2 (^ (sin x) 2)) (* 2 (^ (cos x) 2)))", "(+ (* 2 (^ (sin x) 2)) (* 2 (^ (cos x) 2)))"},
                  {"(+ (asin x) (acos x))", "(* 1/2 pi)"},
                  {"(+ (asin x) (acos y))", "(+ (asin x) (acos y))"},
                  {"(+ (* -1 (^ (sinh x) 2)) (^ (cosh x) 2))", "1"},
                  {"(* (sin x) (^ (cos x) -1))", "(tan x)"},
                  {"(* (^ (sin x) 3) (^ (cos x) -1))", "(* (^ (sin x) 2) (tan x))"},
                  {"(* (^ (sin x) 2) (cos x))", "(* (^ (sin x) 3) (^ (tan x) -1))"},
                  {"(* (sin x) (^ (cos y) -1))", "(* (sin x) (^ (cos y) -1))"},
                  // The last factor is never the sine factor.
                  {"(* (^ (cos x) -1) (sin x))", "(* (^ (cos x) -1) (sin x))"},
              },
        false);
}

TEST_F(SimplifyPipeline, InfinitySkipsTheFormChoiceAndMultiplyingOut) {
  // Without the choice of forms the identity pass never meets the sum.
  EXPECT_EQ(Simplified("(+ (^ (sin x) 2) (^ (cos x) 2) (* inf1 y))"), "(+ (* inf1 y) (^ (sin x) 2) (^ (cos x) 2))");
  // The same two squares beside a finite y do reach the identity pass and collapse to 1.
  EXPECT_EQ(Simplified("(+ (^ (sin x) 2) (^ (cos x) 2) y)"), "(+ 1 y)");
}

// √(a + b) = √((a + d)/2) + √((a - d)/2) with d = √(a² - b²), useful only when d is rational. For
// 3 + 2√2, d = √(9 - 8) = 1, which gives √2 + 1. For 5 + 2√3, d = √13, so the root stays. The cube
// root row rests on (1 + √3)³ = 1 + 3√3 + 9 + 3√3 = 10 + 6√3.
TEST_F(SimplifyPipeline, SquareRootsDenestByTheClassicalIdentity) {
  auto pass = [](CasNode* t) { return CasRadicalPass(t); };
  Table(pass, {
                  {"(^ (+ 3 (* 2 (^ 2 1/2))) 1/2)", "(+ 1 (^ 2 1/2))"},
                  {"(^ (+ 3 (* -2 (^ 2 1/2))) 1/2)", "(+ -1 (^ 2 1/2))"},
                  {"(^ (+ 2 (^ 3 1/2)) 1/2)", "(* 1/2 (+ (^ 2 1/2) (^ 6 1/2)))"},
                  {"(^ (+ 3 (* 2 (^ 2 1/2))) 3/2)", "(^ (+ 1 (^ 2 1/2)) 3)"},
                  {"(^ (+ 10 (* 6 (^ 3 1/2))) 1/3)", "(+ 1 (^ 3 1/2))"},
                  // Coefficients move out before any denesting.
                  {"(^ (+ 1/2 (* 1/2 (^ 3 1/2))) 1/2)", "(* 1/2 (^ (+ 2 (* 2 (^ 3 1/2))) 1/2))"},
                  // Nothing to denest.
                  {"(^ (+ x 1) 1/2)", "(^ (+ 1 x) 1/2)"},
                  {"(^ (+ 2 (^ 3 1/2)) 1/3)", "(^ (+ 2 (^ 3 1/2)) 1/3)"},
                  {"(^ (+ 5 (* 2 (^ 3 1/2))) 1/2)", "(^ (+ 5 (* 2 (^ 3 1/2))) 1/2)"},
              });
}

// The mode is set by plain calls, so the test puts 1 back itself. EXPECT does not leave the test
// on failure, so that last call is still reached after a mismatch.
TEST_F(SimplifyPipeline, OddRootGuessesRunInRealModeAndLeaveTheModeAsItWas) {
  // Starting from a mode other than Real makes a lost restore visible in the check below.
  CasSetComplexMode(2);
  EXPECT_EQ(Pass(CasRadicalPass, "(^ (+ 10 (* 6 (^ 3 1/2))) 1/3)"), "(+ 1 (^ 3 1/2))");
  EXPECT_EQ(CasGetComplexMode(), 2);
  CasSetComplexMode(1);
}

TEST_F(SimplifyPipeline, NegativeOddRadicandUsesTheRealRootInBothModes) {
  // The guess works on the real root; Complex mode then takes the principal
  // root through (-1)^(1/3). Both switches come back as they were.
  const char* radical = "(^ (+ -10 (* -6 (^ 3 1/2))) 1/3)";
  // -10 - 6√3 is -(1 + √3)³, so the real cube root is -(1 + √3).
  EXPECT_EQ(Pass(CasRadicalPass, radical), "(* -1 (+ 1 (^ 3 1/2)))");
  // The mode and the permission for complex results are separate switches; both are set here and
  // both are checked after the pass.
  CasSetComplexMode(2);
  CasSetComplexAllowed(1);
  // (1 + √3)·(1/2 + i·√3/2): the real root turned by e^(iπ/3).
  EXPECT_EQ(Pass(CasRadicalPass, radical), "(+ (* 1/2 (+ 1 (^ 3 1/2))) (* (c 0 1/2) (^ 3 1/2) (+ 1 (^ 3 1/2))))");
  EXPECT_EQ(CasGetComplexMode(), 2);
  EXPECT_EQ(CasComplexAllowed(), 1);
  CasSetComplexAllowed(0);
  CasSetComplexMode(1);
}

// A break at every poll of the odd-root guess in turn: the Real mode and the
// complex-results switch it sets come back whichever step it stops.
TEST_F(SimplifyPipeline, BreakInTheOddRootGuessRestoresBothSwitches) {
  CasSetComplexMode(2);
  CasSetComplexAllowed(1);
  // The work builds its tree anew on each run, so no run depends on a tree that an earlier break
  // left half changed.
  SweepBreaks(
      engine, [] { CasDenestOddRoot(CasEvaluate(Tree("(^ (+ 10 (* 6 (^ 3 1/2))) 1/3)"))); },
      [](int stop, CasErrorCode) {
        // The poll number in the message tells which step of the guess was cut off when a switch
        // was not restored.
        EXPECT_EQ(CasGetComplexMode(), 2) << "stopped at poll " << stop;
        EXPECT_EQ(CasComplexAllowed(), 1) << "stopped at poll " << stop;
      });
  CasSetComplexAllowed(0);
  CasSetComplexMode(1);
}

// An even power drops the absolute value, as |x|² = x² for real x, while the odd power -3 moves
// inside it. A symbolic exponent has no known parity and blocks both. Several absolute factors
// merge into one, placed after the rest.
TEST_F(SimplifyPipeline, AbsolutePassesGatherAndPowersSplit) {
  Table(CasAbsPass, {
                        {"(^ (abs x) 0)", "1"},
                        {"(^ (abs x) 2)", "(^ x 2)"},
                        {"(^ (abs (+ x 1)) -3)", "(abs (^ (+ x 1) -3))"},
                        {"(^ (abs x) y)", "(^ (abs x) y)"},
                        {"(* (abs a) (abs b) c)", "(* c (abs (* b a)))"},
                    },
        false);
  // Only the numeric factor leaves the power. The ones are left in the product because these
  // functions return it unevaluated.
  EXPECT_EQ(Pass([](CasNode* t) { return CasSplitPowerOfProduct(t); }, "(^ (* 2 x) y)", false),
            "(* 1 1 (^ 2 y) (^ x y))");
  // Two symbolic factors stay together, since their signs are unknown: with both equal to -1,
  // (xy)^(1/2) is 1 but x^(1/2)·y^(1/2) is i·i = -1.
  EXPECT_EQ(Pass([](CasNode* t) { return CasSplitPowerOfProduct(t); }, "(^ (* x y) z)", false),
            "(* 1 1 (^ (* y x) z))");
  // Each term of the exponent yields its own power of the same base.
  EXPECT_EQ(Pass([](CasNode* t) { return CasSplitPowerOfSum(t); }, "(^ x (+ a b))", false), "(* 1 (^ x a) (^ x b))");
  // Nested products dissolve through both levels and the factors keep their reading order.
  EXPECT_EQ(Pass(CasFlattenProductsPass, "(* a (* b c) (* d (* e2 f)))", false), "(* a b c d e2 f)");
}

// The reciprocal is multiplied by a conjugate: (1 + √2)(√2 - 1) = 1. For a cube root c of 2 it is
// (1 + c)(1 - c + c²) = 1 + c³ = 3, hence the factor 1/3 and c² written as the cube root of 4.
TEST_F(SimplifyPipeline, DenominatorsLoseRootsAndImaginaryParts) {
  Table(CasRadicalDenominatorPass, {
                                       {"(^ (+ 1 (^ 2 1/2)) -1)", "(+ -1 (^ 2 1/2))"},
                                       {"(^ (+ (^ 2 1/2) (^ 3 1/2)) -1)", "(+ (* -1 (^ 2 1/2)) (^ 3 1/2))"},
                                       {"(^ (+ 1 (^ 2 1/3)) -1)", "(* 1/3 (+ 1 (* -1 (^ 2 1/3)) (^ 4 1/3)))"},
                                       // Names and pi block the pass.
                                       {"(^ (+ x (^ 2 1/2)) -1)", "(^ (+ (^ 2 1/2) x) -1)"},
                                       {"(^ (+ pi (^ 2 1/2)) -1)", "(^ (+ (^ 2 1/2) pi) -1)"},
                                   });
  // One step clears two roots: the integer denominator is -8.
  EXPECT_EQ(Pass(CasReciprocalWithoutRadicals, "(+ 1 (^ 2 1/2) (^ 3 1/2))"),
            "(* 1/8 (+ 4 (* 2 (^ 2 1/2)) (* -2 (^ 6 1/2))))");
  // Zero means that no reciprocal was found. It cannot be mistaken for a result, because no
  // reciprocal is zero, but a caller has to test for it before using the tree.
  EXPECT_EQ(Pass(CasReciprocalWithoutRadicals, "(+ x y z w)"), "0");
  // A non-real coefficient of a root fails the whole attempt.
  EXPECT_EQ(Pass(CasRadicalDenominatorPass, "(^ (+ 1 (* (c 1 1) (^ 2 1/2))) -1)"),
            "(^ (+ 1 (* (c 1 1) (^ 2 1/2))) -1)");
  // 1/(1 + i) = (1 - i)/2.
  EXPECT_EQ(Pass(CasComplexDenominatorPass, "(^ (c 1 1) -1)", false), "(c 1/2 -1/2)");
}

// The quotient of two factorials becomes the factors between them: (x + 3)!/x! = (x + 1)(x + 2)(x
// + 3), whichever of the two comes first. Without a quotient the smaller one is raised to the
// larger: x!·(x + 1)! = (x + 1)!²/(x + 1).
TEST_F(SimplifyPipeline, FactorialsOfOneBaseMerge) {
  Table(CasCombineFactorials, {
                                  {"(* (#33 (+ 3 x)) (^ (#33 x) -1))", "(* (+ 1 x) (+ 2 x) (+ 3 x))"},
                                  {"(* (#33 (+ 2 x)) (^ (#33 (+ 1 x)) -1))", "(+ 2 x)"},
                                  {"(* (^ (#33 (+ 1 x)) 2) (^ (#33 x) -2))", "(^ (+ 1 x) 2)"},
                                  {"(* (#33 x) (#33 (+ 1 x)))", "(* (^ (+ 1 x) -1) (^ (#33 (+ 1 x)) 2))"},
                                  {"(#33 (+ 2 x))", "(#33 (+ 2 x))"},
                                  // The last factor is a partner, never an anchor.
                                  {"(* y (#33 x))", "(* y (#33 x))"},
                                  {"(* (^ (#33 x) -1) (#33 (+ 3 x)))", "(* (+ 1 x) (+ 2 x) (+ 3 x))"},
                              },
        false);
}

// A positive shift multiplies, a negative one divides: (n - 2)! = n!/((n - 1)·n). A shift of 16 is
// left whole, which keeps the product short.
TEST_F(SimplifyPipeline, FactorialShiftsSplitBelowSixteen) {
  Table(CasSplitFactorialShifts, {
                                     {"(#33 (+ 2 n))", "(* (+ 1 n) (+ 2 n) (#33 n))"},
                                     {"(#33 (+ -2 n))", "(* (^ (+ -1 n) -1) (^ n -1) (#33 n))"},
                                     {"(#33 (+ 16 n))", "(#33 (+ 16 n))"},
                                     {"(#33 n)", "(#33 n)"},
                                 },
        false);
}

TEST_F(SimplifyPipeline, SquareFreeAndCoefficientPasses) {
  Table(CasSquareFreePass, {
                               {"(+ 1 (* 2 x) (^ x 2))", "(^ (+ 1 x) 2)"},
                               {"(+ 1 x)", "(+ 1 x)"},
                           });
  // A root of a number still counts as numeric; a name anywhere in the sum, as in the next check,
  // does not.
  EXPECT_EQ(Run([] { return std::to_string(CasIsNumericExpression(CasEvaluate(Tree("(+ 1 (^ 2 1/2))")))); }), "1");
  EXPECT_EQ(Run([] { return std::to_string(CasIsNumericExpression(CasEvaluate(Tree("(+ x (^ 2 1/2))")))); }), "0");
  // This pass works through a slot and may put another node at the root, so t has to be read again
  // after the call.
  auto distribute = [](CasNode* t) {
    CasDistributeCoefficientPass(&t);
    return t;
  };
  // The coefficient goes into a sum only where it meets a number: 2(1 + x) opens, 2(x + y) does
  // not. Other factors such as y stay outside.
  Table(distribute, {
                        {"(* 2 (+ 1 x))", "(+ 2 (* 2 x))"},
                        {"(* 1/2 (+ 3 x))", "(+ 3/2 (* 1/2 x))"},
                        {"(* 2 (+ x y))", "(* 2 (+ y x))"},
                        {"(* 2 (+ 1 x) y)", "(* (+ 2 (* 2 x)) y)"},
                    });
}

// The values of two trees at two points agree to 10 digits (radicals,
// logarithms and trigonometric values do not compare as exact text).
bool NumericallyEqual(const CasNode* a, const CasNode* b) {
  // A tree compared here may hold no names but these two; another one would survive the
  // substitution and the result would count as different.
  static const char* const kNames[] = {"x", "y"};
  // The sign of y differs between the points, so a form valid for one sign only, such as xy for
  // √(x²y²), is caught. x is never 1, which keeps 1/(x - 1) defined.
  static const char* const kPoints[2][2] = {{"7/13", "-4/9"}, {"5/3", "6/5"}};
  for (int point = 0; point < 2; ++point) {
    // The difference is built from copies, so both arguments remain usable by the caller, which
    // prints one of them on a mismatch.
    CasNode* d = CasMakeDifference(CasCopyTree(a), CasCopyTree(b));
    for (int k = 0; k < 2; ++k) {
      CasNode* name = CasNewNameLeaf(kNames[k]);
      CasNode* value = Tree(kPoints[point][k]);
      // Works on the slot, as the root itself may be replaced. The name and the value still belong
      // to this function and are freed below.
      CasReplaceSubtree(&d, name, value);
      CasFreeTree(name);
      CasFreeTree(value);
    }
    CasNode* value = CasApproximate(CasEvaluate(d));
    // Evaluation may cancel the difference to an exact integer 0; otherwise a decimal below 1e-10
    // in size passes. Any other kind of node, such as a leftover symbolic term, counts as unequal.
    const bool zero = value->opcode == kOpInteger ? Text(value) == "0"
                                                  : value->opcode == kOpReal && std::abs(BcdToDouble(value->u.real)) < 1e-10;
    if (!zero) return false;
  }
  return true;
}

TEST_F(SimplifyPipeline, WholePipelineMeansTheSame) {
  const char* inputs[] = {
      "(+ 1 (* 2 x) (^ x 2))",
      "(* (^ (+ -1 x) -1) (+ -1 (^ x 2)))",
      "(+ (^ (sin x) 2) (^ (cos x) 2) x)",
      "(* (^ x 2) (^ (+ 1 (^ 2 1/2)) -1))",
      "(+ (ln 2) (ln 3) x)",
      "(^ (* (^ x 2) (^ y 2)) 1/2)",
  };
  for (const char* input : inputs) {
    SCOPED_TRACE(input);
    EXPECT_EQ(Run([&] {
                CasNode* before = CasEvaluate(Tree(input));
                // Simplifies a copy so that the evaluated tree is still there to compare with.
                CasNode* after = CasSimplify(CasCopyTree(before));
                return NumericallyEqual(before, after) ? std::string("same") : "differs " + Text(after);
              }),
              "same");
  }
  // The value check alone would pass if nothing were simplified, so these lines pin the form, also
  // inside a list and on one side of an equation.
  EXPECT_EQ(Simplified("(+ 1 (* 2 x) (^ x 2))"), "(^ (+ 1 x) 2)");
  EXPECT_EQ(Simplified("(list (+ 1 (* 2 x) (^ x 2)) 2)"), "(list (^ (+ 1 x) 2) 2)");
  EXPECT_EQ(Simplified("(= (+ 1 (* 2 x) (^ x 2)) 0)"), "(= (^ (+ 1 x) 2) 0)");
}

// The light pipeline offers only numeric sums to the square-free step and
// chooses no form; the medium one does both. Relations: operand by operand,
// re-evaluated by the medium pipeline only.
TEST_F(SimplifyPipeline, LightAndMediumPipelines) {
  const struct {
    const char* input;
    const char* light;
    const char* medium;
  } rows[] = {
      {"(+ 1 (* 2 x) (^ x 2))", "(+ 1 (* 2 x) (^ x 2))", "(^ (+ 1 x) 2)"},
      {"(^ (+ 3 (* 2 (^ 2 1/2))) 1/2)", "(+ 1 (^ 2 1/2))", "(+ 1 (^ 2 1/2))"},
      {"(* 2 (+ 1 x))", "(+ 2 (* 2 x))", "(+ 2 (* 2 x))"},
      {"(+ (ln 2) (ln 3))", "(ln 6)", "(ln 6)"},
      {"(* (^ (+ -1 x) -1) (+ -1 (^ x 2)))", "(* (^ (+ -1 x) -1) (+ -1 (^ x 2)))", "(+ 1 x)"},
      {"(+ (^ (sin x) 2) (^ (cos x) 2))", "(+ (^ (sin x) 2) (^ (cos x) 2))", "1"},
      // The relation's evaluation splits ln(6) again in the medium pipeline.
      {"(= (* 2 (+ 1 x)) (+ (ln 2) (ln 3)))", "(= (+ 2 (* 2 x)) (ln 6))", "(= (+ 2 (* 2 x)) (+ (ln 2) (ln 3)))"},
  };
  // Each pipeline gets its own freshly read and evaluated tree, so neither sees changes made by
  // the other.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.input);
    EXPECT_EQ(Run([&] { return Text(CasSimplifyLight(CasEvaluate(Tree(row.input)))); }), row.light);
    EXPECT_EQ(Run([&] { return Text(CasSimplifyMedium(CasEvaluate(Tree(row.input)))); }), row.medium);
  }
}

// The evaluator requires both the simplify opcode and exactly one operand. The first call breaks
// the count, the second the opcode.
TEST_F(SimplifyPipeline, MalformedSimplifyNodeIsInternal) {
  EXPECT_EQ(Raised([] { CasEvalSimplify(CasNewBinary(kOpSimplify, CasNewOne(), CasNewOne())); }), kCasErrInternal);
  EXPECT_EQ(Raised([] { CasEvalSimplify(CasNewUnary(kOpExpand, CasNewOne())); }), kCasErrInternal);
}

}  // namespace

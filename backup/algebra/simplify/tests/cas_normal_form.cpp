// Rational normal form: splits into numerator and denominator, sums over a
// common denominator, and the combine, numerator and denominator commands.

#include <gtest/gtest.h>

#include <string>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/algebra/simplify/tests/shown_or_raised.h"
#include "backup/algebra/simplify/rational/cas_normal_form.h"
#include "backup/algebra/simplify/tests/algebra_values.h"

namespace {

using treetext::Text;
using treetext::Tree;

// Both helpers turn one case into a single string through the base fixture's Run, so a result tree
// and a raised error go through the same comparison: an expected text is either a tree such as "3"
// or an error such as "err201".
class NormalForm : public ShownOrRaisedTest {
 protected:
  // The argument goes in exactly as parsed, under a fresh one-operand node, so whatever evaluation
  // it gets happens inside CasDispatch.
  static std::string Run(std::uint8_t opcode, const char* input) {
    return ShownOrRaisedTest::Run([&] { return Text(CasDispatch(CasNewUnaryRaw(opcode, Tree(input)))); });
  }
  // Splits the parsed tree without evaluating it first, so the expected halves depend on the
  // literal shape of the input.
  static std::string Split(const char* input) {
    return ShownOrRaisedTest::Run([&] {
      CasNode* n = nullptr;
      CasNode* d = nullptr;
      CasSplitNumDen(Tree(input), &n, &d);
      return Text(n) + " | " + Text(d);
    });
  }
};

// A power moves below the line when its exponent leads with a minus, and the sign is dropped
// there: (* -1 a) becomes a, and -1 leaves the bare base. A symbolic exponent without a minus
// stays above. Complex parts share their least common denominator: 1/2 and 1/3 are 3/6 and 2/6,
// hence (c 3 2) over 6. A sum is not brought over one denominator here, so 1/x + 1 stays whole
// over 1.
TEST_F(NormalForm, PlainSplitReadsOnlyTheExponentsLead) {
  struct Row {
    const char* input;
    const char* split;
  } rows[] = {
      {"3/4", "3 | 4"},
      {"x", "x | 1"},
      {"(^ x -2)", "1 | (^ x 2)"},
      {"(^ x -1)", "1 | x"},
      {"(^ x (* -1 a))", "1 | (^ x a)"},
      {"(^ x a)", "(^ x a) | 1"},
      {"(^ (* x y) -2)", "1 | (^ (* x y) 2)"},
      {"(* 3 x (^ y -1))", "(* 3 x) | y"},
      {"(c 1/2 1/3)", "(c 3 2) | 6"},
      {"(c 1/2 1)", "(c 1 2) | 2"},
      {"(c 2 3)", "(c 2 3) | 1"},
      {"(+ (^ x -1) 1)", "(+ (^ x -1) 1) | 1"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    EXPECT_EQ(Split(row.input), row.split);
  }
  // A power node with a base but no exponent must raise the internal error instead of being split.
  EXPECT_EQ(Raised([] {
              CasNode* n = nullptr;
              CasNode* d = nullptr;
              CasSplitNumDen(CasNewUnaryRaw(kOpPower, CasNewNameX()), &n, &d);
            }),
            kCasErrInternal);
}

// Unlike the plain split, these commands first bring a sum over one denominator. In the second row
// 1/(x*y) + 1/(x*z) becomes (z + y)/(x*y*z), with x once and not squared.
TEST_F(NormalForm, NumeratorAndDenominatorOfSums) {
  struct Row {
    const char* input;
    const char* numerator;
    const char* denominator;
  } rows[] = {
      {"(+ (^ x -1) (^ y -1))", "(+ x y)", "(* x y)"},
      // A common factor of the denominators is taken once.
      {"(+ (^ (* x y) -1) (^ (* x z) -1))", "(+ y z)", "(* x y z)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    ASSERT_EQ(Raised([&] {
                CasNode* n = CasDispatch(CasNewUnaryRaw(kOpNumerator, Tree(row.input)));
                CasNode* d = CasDispatch(CasNewUnaryRaw(kOpDenominator, Tree(row.input)));
                // The expected tree is evaluated too, so both sides have the evaluator's term
                // order and the rows need not spell that order out.
                EXPECT_EQ(CasCompareTrees(n, CasEvaluate(Tree(row.numerator))), 0) << Text(n);
                EXPECT_EQ(CasCompareTrees(d, CasEvaluate(Tree(row.denominator))), 0) << Text(d);
              }),
              kCasOk);
  }
  EXPECT_EQ(Run(kOpNumerator, "3/4"), "3");
  EXPECT_EQ(Run(kOpDenominator, "3/4"), "4");
  // A decimal is not read as a fraction: 0.5 stays whole in the numerator and only its printed
  // form changes.
  EXPECT_EQ(Run(kOpNumerator, "r0.5"), "r5E-1");
  EXPECT_EQ(Run(kOpDenominator, "x"), "1");
  EXPECT_EQ(Run(kOpDenominator, "(^ x -1)"), "x");
  EXPECT_EQ(Run(kOpDenominator, "(^ x a)"), "1");
}

TEST_F(NormalForm, CommandArguments) {
  EXPECT_EQ(Run(kOpNumerator, "inf0"), "err201");
  EXPECT_EQ(Run(kOpDenominator, "inf0"), "err201");
  EXPECT_EQ(Run(kOpNumerator, "inf1"), "inf1");
  EXPECT_EQ(Run(kOpDenominator, "inf1"), "1");
  EXPECT_EQ(Run(kOpNumerator, "(mat (row 1 2))"), "err43");
  EXPECT_EQ(Run(kOpNumerator, "\"s\""), "err2");
  // Lists are handled entry by entry: 3/4 gives 4 and 1/x gives x.
  EXPECT_EQ(Run(kOpDenominator, "(list 3/4 (^ x -1))"), "(list 4 x)");
  EXPECT_EQ(Run(kOpCombine, "\"s\""), "err2");
  EXPECT_EQ(Run(kOpNumerator, "err16"), "err16");
  // Called directly, the numerator handler checks the opcode of its node and refuses one built for
  // the denominator.
  EXPECT_EQ(Raised([] { CasEvalNumerator(CasNewUnaryRaw(kOpDenominator, CasNewOne())); }), kCasErrInternal);
}

// The exact form of a combined result is left open; what must hold is that its values match the
// original's and that it is a single fraction.
TEST_F(NormalForm, CombineKeepsTheValue) {
  const char* const inputs[] = {
      "(+ (^ x -1) (^ y -1))",
      "(+ (* a (^ (+ x 1) -1)) (* -1 b (^ (+ x -1) -1)))",
      "(^ (+ (^ x -1) 1) 2)",
      "(+ 1/2 (* 1/3 x) (^ y -2))",
  };
  for (const char* input : inputs) {
    SCOPED_TRACE(input);
    std::string shown;
    ASSERT_EQ(Raised([&] {
                CasNode* original = CasEvaluate(Tree(input));
                // Combine gets a copy because the original is still needed for the comparison that
                // follows.
                CasNode* combined = CasEvaluate(CasNewUnaryRaw(kOpCombine, CasCopyTree(original)));
                EXPECT_TRUE(algebra_values::SameValues(original, combined)) << Text(combined);
                CasNode* n = nullptr;
                CasNode* d = nullptr;
                CasSplitNumDen(combined, &n, &d);
                // One fraction: the numerator has no denominator of its own.
                CasNode* inner = nullptr;
                // Splitting the numerator again exposes any denominator left in it. For 1/x + 1/y
                // the first split gives x + y over x*y, and the second must give 1.
                CasSplitNumDen(n, &n, &inner);
                shown = Text(inner);
              }),
              kCasOk);
    EXPECT_EQ(shown, "1");
  }
}

TEST_F(NormalForm, ComplexLiteralsOverOneDenominator) {
  std::string shown;
  ASSERT_EQ(Raised([&] {
              CasNode* result = CasEvaluate(CasNewUnaryRaw(kOpCombine, Tree("(c 1/2 1/3)")));
              // The suffix makes the flag part of the compared text; the expected string has none,
              // so the result must not be marked final.
              shown = Text(result) + ((result->flags & kCasFlagFinal) != 0 ? " final" : "");
            }),
            kCasOk);
  EXPECT_EQ(shown, "(* (c 3 2) (^ 6 -1))");
  EXPECT_EQ(Run(kOpCombine, "(c 2 3)"), "(c 2 3)");
}

// CasNormalForm is called directly, so no evaluation can alter the tree. The fractions under the
// exponent 1/2 and inside abs must come back untouched.
TEST_F(NormalForm, ArgumentsOfFunctionsAndOtherPowersAreNotEntered) {
  std::string shown;
  ASSERT_EQ(Raised([&] { shown = Text(CasNormalForm(Tree("(^ (+ (^ x -1) 1) 1/2)"))); }), kCasOk);
  EXPECT_EQ(shown, "(^ (+ (^ x -1) 1) 1/2)");
  ASSERT_EQ(Raised([&] { shown = Text(CasNormalForm(Tree("(abs (+ (^ x -1) (^ y -1)))"))); }), kCasOk);
  EXPECT_EQ(shown, "(abs (+ (^ x -1) (^ y -1)))");
}

// The first factor of a product or first term of a sum decides, so (* i -2) counts as not
// negative. For a complex number the real part decides, and the imaginary part only when the real
// part is 0: (c 2 -1) gives 0, (c 0 -2) gives 1.
TEST_F(NormalForm, NegativeLead) {
  struct Row {
    const char* tree;
    int lead;
  } rows[] = {{"(* -3 x)", 1}, {"(+ (* -1 x) y)", 1}, {"(c -2 1)", 1}, {"(c 0 -2)", 1}, {"(* i -2)", 0},
              {"x", 0},        {"-1/2", 1},          {"r-2", 1},      {"(c 2 -1)", 0}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tree);
    // Starts at a value that no row expects, so a result that was never stored cannot pass.
    int lead = -1;
    ASSERT_EQ(Raised([&] { lead = CasHasNegativeLead(Tree(row.tree)); }), kCasOk);
    EXPECT_EQ(lead, row.lead);
  }
}

}  // namespace

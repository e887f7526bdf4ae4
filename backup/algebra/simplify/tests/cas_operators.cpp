// Decimal leaves to exact rationals (the value of the decimal kept exactly,
// in lowest terms), toFrac, and the operator forms of the parser.

#include "backup/algebra/simplify/operators/cas_operators.h"

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"

namespace {

using RealsToRationals = EngineTest;

// The digits go over a power of ten and are then reduced: 0.125 is 125/1000, so 1/8, and 2.5E-3 is
// 25/10000, so 1/400. The repeating-looking 0.333333333333333 must not be guessed as 1/3. Decimals
// nested in sums and lists are converted too, while names, strings and pi pass through.
TEST_F(RealsToRationals, DecimalsBecomeTheirExactValues) {
  struct Row {
    std::string input;
    std::string expected;
  } rows[] = {
      {"r0.5", "1/2"},
      {"r-0.125", "-1/8"},
      {"r2.5", "5/2"},
      {"r1200", "1200"},
      {"r-7", "-7"},
      {"r0", "0"},
      {"r0.1", "1/10"},
      {"r3.14159265358979", "314159265358979/100000000000000"},
      {"r1E20", "100000000000000000000"},
      {"r1.5E20", "150000000000000000000"},
      {"r2.5E-3", "1/400"},
      {"r0.333333333333333", "333333333333333/1000000000000000"},
      {"r1.5E-20", "3/200000000000000000000"},
      {"(+ x r0.25 (list r0.2 \"s\") pi)", "(+ x 1/4 (list 1/5 \"s\") pi)"},
      // Beyond the big integers' range the decimal stays, rather than fail.
      {"r1E-900", "real"},
      {"r1E900", "real"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    std::string text;
    ASSERT_EQ(Raised([&] {
                CasNode* tree = CasRealsToRationals(treetext::Tree(row.input));
                // A root that is still a decimal is shown only as "real", so the out-of-range rows
                // do not depend on how such values print. The text must be taken before the tree
                // is freed.
                text = tree->opcode == kOpReal ? "real" : treetext::Text(tree);
                CasFreeTree(tree);
              }),
              kCasOk);
    EXPECT_EQ(text, row.expected);
  }
}

// Infinities, undefined and the truth value also live in real leaves but have no fraction, so the
// leaf must keep both its opcode and its kind.
TEST_F(RealsToRationals, ValuesThatAreNotFiniteStay) {
  BcdReal values[4];
  BcdMakePlusInfinity(values[0]);
  BcdMakeMinusInfinity(values[1]);
  BcdMakeUndefined(values[2]);
  BcdMakeTrue(values[3]);
  for (const BcdReal& value : values) {
    CasNode* tree = nullptr;
    ASSERT_EQ(Raised([&] { tree = CasRealsToRationals(CasNewRealLeaf(value)); }), kCasOk);
    ASSERT_EQ(tree->opcode, kOpReal);
    EXPECT_EQ(BcdKindOf(tree->u.real), BcdKindOf(value));
    CasFreeTree(tree);
  }
}

// Approximate mode must neither turn 3/4 back into a decimal nor be left switched off by the
// command, hence the check of the mode afterwards.
TEST_F(RealsToRationals, ExactEvenWithApproximateArithmeticOn) {
  CasSetApproxArith();
  std::string text;
  ASSERT_EQ(Raised([&] { text = treetext::Text(CasEvaluate(CasNewUnaryRaw(kOpToFrac, treetext::Tree("r0.75")))); }),
            kCasOk);
  EXPECT_EQ(text, "3/4");
  EXPECT_EQ(CasIsApproxArith(), 1);
  CasClearApproxArith();
}

// This conversion reaches the terms of a sum and the factors of a product within it, but stops at
// function arguments: the 0.5 under sin stays decimal.
TEST_F(RealsToRationals, OnlyTermsAndFactorsOfSumsAndProducts) {
  std::string text;
  ASSERT_EQ(Raised([&] { text = treetext::Text(CasRationalizeTermNumbers(treetext::Tree("(+ r0.5 (* r0.25 x) (sin r0.5))"))); }),
            kCasOk);
  EXPECT_EQ(text, "(+ 1/2 (* 1/4 x) (sin r5E-1))");
}

using OperatorForms = EngineTest;

// Negation and subtraction spread -1 over each term, so -(x - 1) becomes 1 + -1*x. Division by 2
// becomes a factor 1/2.
TEST_F(OperatorForms, RewrittenIntoSumsProductsAndPowers) {
  struct Row {
    const char* tree;
    const char* expected;
  } rows[] = {
      {"(neg (+ x -1))", "(+ 1 (* -1 x))"},
      {"(- 5 (+ a b))", "(+ 5 (* -1 b) (* -1 a))"},
      {"(/ (mat (row 2 4)) (mat (row 1 2)))", "err9"},
      {"(sqrt 4)", "2"},
      {"(/ x 2)", "(* 1/2 x)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tree);
    std::string text;
    // The matrix row must also finish without a raise: its err9 comes back as the result tree.
    ASSERT_EQ(Raised([&] { text = treetext::Text(CasDispatch(treetext::Tree(row.tree))); }), kCasOk);
    EXPECT_EQ(text, row.expected);
  }
  // The handlers check their node before working on it: negate refuses another opcode, and divide
  // refuses a node with only one operand.
  EXPECT_EQ(Raised([] { CasEvalNegate(CasNewUnaryRaw(kOpSqrt, CasNewOne())); }), kCasErrInternal);
  EXPECT_EQ(Raised([] { CasEvalDivide(CasNewUnaryRaw(kOpDivide, CasNewOne())); }), kCasErrInternal);
}

}  // namespace

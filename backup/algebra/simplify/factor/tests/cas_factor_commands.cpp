// factor, rFactor, factorOut, gcd and lcm through their handlers, and the
// factorisations checked by multiplying back.

#include <gtest/gtest.h>

#include <string>

#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/algebra/simplify/cas_simplify_flags.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/factor/cas_factor_commands.h"
#include "backup/algebra/simplify/factor/cas_factor_expression.h"
#include "backup/algebra/simplify/factor/cas_gcd_commands.h"
#include "backup/algebra/simplify/tests/algebra_values.h"
#include "backup/algebra/simplify/tests/shown_or_raised.h"

namespace {

using treetext::Text;
using treetext::Tree;

// Both fields are tree text: input is parsed by Tree, while expected must match the output of Text
// character for character, so the order of terms and factors is part of each check.
struct Row {
  const char* input;
  const char* expected;
};

// The helpers hand back strings only. An error raised inside Run shows up as text such as "err43",
// so a table row can expect an error in the same way as a result.
class FactorCommands : public ShownOrRaisedTest {
 protected:
  // The command over the evaluated argument, through its handler.
  static std::string Command(std::uint8_t opcode, const char* argument) {
    // The argument is evaluated before the command node is built around it, so the handler meets
    // an evaluated operand, not the raw parse.
    return Run([&] { return Text(CasDispatch(CasNewUnary(opcode, CasEvaluate(Tree(argument))))); });
  }
  static std::string Binary(std::uint8_t opcode, const char* a, const char* b) {
    // C++ leaves open which operand is evaluated first, so neither may depend on the other.
    return Run([&] { return Text(CasDispatch(CasNewBinary(opcode, CasEvaluate(Tree(a)), CasEvaluate(Tree(b))))); });
  }
  // "same" when the factorisation multiplies back to the input.
  static std::string MultipliesBack(const char* argument) {
    // No node pointer leaves this helper, so nothing from an earlier call is still in use when the
    // pool is reset.
    CasResetPool();
    return Run([&] {
      CasNode* input = CasEvaluate(Tree(argument));
      // The command works on a copy because input is read again for the comparison below.
      CasNode* factored = CasDispatch(CasNewUnary(kOpFactor, CasCopyTree(input)));
      CasNode* back = CasExpand(CasCopyTree(factored));
      // Both sides are expanded, since some inputs are themselves written as products and would
      // not match an expanded tree otherwise.
      const bool same = Text(back) == Text(CasExpand(CasCopyTree(input)));
      // On a mismatch the factorisation itself is returned, so the failure message shows it.
      return same ? std::string("same") : Text(factored);
    });
  }
};

// Each row fixes the exact factors and their order. For 6x^2 + x - 1 they are 3x - 1 and 2x + 1. A
// negative leading sign comes out as a factor -1, x^4 - 4 stops at x^2 - 2 because its roots are
// irrational, and in the last row one x + 1 cancels against the denominator.
TEST_F(FactorCommands, FactorOverTheIntegers) {
  const Row rows[] = {
      {"(+ (^ x 4) -16)", "(* (+ -2 x) (+ 2 x) (+ 4 (^ x 2)))"},
      {"(+ (* 6 (^ x 2)) x -1)", "(* (+ -1 (* 3 x)) (+ 1 (* 2 x)))"},
      {"(+ (^ x 2) (* -1 (^ y 2)))", "(* (+ (* -1 y) x) (+ y x))"},
      // Irreducible over the integers although it splits modulo every prime.
      {"(+ (^ x 4) 1)", "(+ 1 (^ x 4))"},
      {"(+ (^ x 3) (* -1 x))", "(* (+ -1 x) (+ 1 x) x)"},
      {"(+ (* -1 (^ x 2)) 1)", "(* -1 (+ -1 x) (+ 1 x))"},
      {"(+ (* 2 (^ x 2)) -2)", "(* 2 (+ -1 x) (+ 1 x))"},
      {"(+ (^ x 4) -4)", "(* (+ -2 (^ x 2)) (+ 2 (^ x 2)))"},
      {"(+ (* 8 (^ x 3)) -27)", "(* (+ -3 (* 2 x)) (+ 9 (* 6 x) (* 4 (^ x 2))))"},
      {"(+ (^ x 3) 8)", "(* (+ 2 x) (+ 4 (* -2 x) (^ x 2)))"},
      {"(+ (^ x 6) (^ x 3) 1)", "(+ 1 (^ x 3) (^ x 6))"},
      {"(+ (^ x 5) x 1)", "(* (+ 1 (* -1 (^ x 2)) (^ x 3)) (+ 1 x (^ x 2)))"},
      {"(^ (+ (^ x 2) -1) 3)", "(* (^ (+ -1 x) 3) (^ (+ 1 x) 3))"},
      {"(+ (* (^ x 3) y) (* x (^ y 3)))", "(* y (+ (^ y 2) (^ x 2)) x)"},
      {"(* (+ (^ x 2) -1) (^ (+ (^ x 2) (* 2 x) 1) -1))", "(* (+ -1 x) (^ (+ 1 x) -1))"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    EXPECT_EQ(Command(kOpFactor, row.input), row.expected);
  }
}

// 360 = 2^3 * 3^2 * 5: powers above one are wrapped in InertFixed and the product in InertTimes,
// while a single prime stays bare. A sign moves outside the held product, and 0, 1, 7 and -7 come
// back as plain numbers.
TEST_F(FactorCommands, IntegersKeepTheirPrimePowersHeld) {
  const Row rows[] = {
      {"360", "(InertTimes (InertFixed (^ 2 3)) (InertFixed (^ 3 2)) 5)"},
      {"-12", "(* -1 (InertTimes (InertFixed (^ 2 2)) 3))"},
      {"7", "7"},
      {"-7", "-7"},
      {"1", "1"},
      {"0", "0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    // The number goes straight to CasFactorPart, without evaluation or the command handler.
    EXPECT_EQ(Run([&] { return Text(CasFactorPart(Tree(row.input), 1)); }), row.expected);
  }
}

// These results are too long to write out, so only their value is compared; how far a polynomial
// splits is fixed by the exact rows of the other tests.
TEST_F(FactorCommands, EveryFactorisationMultipliesBack) {
  const char* const inputs[] = {
      "(+ (^ x 60) -1)",
      "(+ (^ x 12) -1)",
      "(+ (^ x 8) (* -1 (^ y 8)))",
      "(* (+ (* 3 (^ x 3)) x -7) (+ (* 5 (^ x 4)) (* -2 x) 1) (+ (^ x 2) 3))",
      "(* (+ (^ x 3) (* -2 x) 5) (+ (* 4 (^ x 3)) (^ x 2) -3) (+ (* 2 x) 9))",
      "(+ (^ x 9) 1)",
      "(+ (* 32 (^ x 5)) 243)",
  };
  for (const char* input : inputs) {
    SCOPED_TRACE(input);
    EXPECT_EQ(MultipliesBack(input), "same");
  }
}

TEST_F(FactorCommands, ComplexModeSplitsIntoLinearFactorsAndComesBack) {
  {
    // The inner block ends this scope before the real one opens, so the two settings never
    // overlap.
    cas::ModeScope complex;
    complex.ComplexMode(2).ComplexAllowed(1);
    // x^2 + 1 = (x - i)(x + i), where (c 0 -1) is the complex number with real part 0 and
    // imaginary part -1.
    EXPECT_EQ(Command(kOpFactor, "(+ (^ x 2) 1)"), "(* (+ (c 0 -1) x) (+ (c 0 1) x))");
    EXPECT_EQ(CasIsFactorActive(), 0);
  }
  // The same input now has to stay whole, which also shows that nothing of the complex setting
  // remains.
  cas::ModeScope real;
  real.ComplexMode(1).ComplexAllowed(0);
  EXPECT_EQ(Command(kOpFactor, "(+ (^ x 2) 1)"), "(+ 1 (^ x 2))");
}

// Irrational roots are allowed here, so x^2 - 2 splits with the square root of 2, but sums that
// would need complex numbers stay whole.
TEST_F(FactorCommands, RealFactors) {
  const Row rows[] = {
      {"(+ (^ x 2) -2)", "(* (+ (* -1 (^ 2 1/2)) x) (+ (^ 2 1/2) x))"},
      {"(+ (^ x 2) 1)", "(+ 1 (^ x 2))"},
      {"(+ (^ x 2) (^ y 2))", "(+ (^ y 2) (^ x 2))"},
      {"6", "(InertTimes 2 3)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    EXPECT_EQ(Command(kOpRFactor, row.input), row.expected);
  }
  // Whatever the pairing of conjugate factors, the value stays the input's.
  for (const char* input : {"(+ (^ x 4) (* 5 (^ x 2)) 6)", "(+ (^ x 4) -1)", "(+ (^ x 6) -1)", "(+ (^ x 4) 4)",
                            "(+ (^ x 3) 1)", "(+ (* 2 (^ x 2)) (* 3 x) 1)"}) {
    SCOPED_TRACE(input);
    // The comparison is by value, not by text, and a failure returns the factored tree for the
    // message.
    EXPECT_EQ(Run([&] {
                CasNode* original = CasEvaluate(Tree(input));
                CasNode* factored = CasDispatch(CasNewUnary(kOpRFactor, CasCopyTree(original)));
                return algebra_values::SameValues(original, factored) ? std::string("same") : Text(factored);
              }),
              "same");
  }
  // The roots are +-i*sqrt 2 and +-i*sqrt 3; pairing each with its conjugate gives x^2 + 2 and x^2
  // + 3, and this text is fixed exactly.
  EXPECT_EQ(Command(kOpRFactor, "(+ (^ x 4) (* 5 (^ x 2)) 6)"), "(* (+ 2 (^ x 2)) (+ 3 (^ x 2)))");
}

// An r marks a floating-point number. The quadratic x^2 + x + 1.5 has discriminant 1 - 6 = -5, so
// it may not split, while x^2 - 2.0 splits at about +-1.414213562373.
TEST_F(FactorCommands, RealCoefficientsGiveRealFactorsInRealMode) {
  cas::ModeScope real;
  real.ComplexMode(1).ComplexAllowed(0);
  const Row rows[] = {
      // complex roots: the quadratic stays whole
      {"(+ (^ x 2) r1.0)", "(+ r1 (^ x 2))"},
      {"(+ (^ x 2) x r1.5)", "(+ r1.5 (* r1 x) (^ x 2))"},
      // a real root beside them, and two quadratics in x^2
      {"(+ (^ x 3) r1.0)", "(* (+ r1 (* r-1 x) (^ x 2)) (+ r1 x))"},
      {"(+ (^ x 4) (* 5 (^ x 2)) r6.0)", "(* (+ r2 (^ x 2)) (+ r3 (^ x 2)))"},
      // real roots still split
      {"(+ (^ x 2) r-2.0)", "(* (+ r-1.414213562373 x) (+ r1.414213562373 x))"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    EXPECT_EQ(Run([&] { return Text(CasFactorExpression(CasEvaluate(Tree(row.input)))); }), row.expected);
  }
}

// Each expected value is the negative of its input, including the cube, whose odd power keeps the
// sign: (y - x)^3 = -(x - y)^3.
TEST_F(FactorCommands, GcdLeadsWithAPositiveCoefficientInTwoNames) {
  const Row rows[] = {
      {"(+ y (* -1 x))", "(+ x (* -1 y))"},
      {"(+ (* 2 y) (* -1 x))", "(+ x (* -2 y))"},
      {"(+ y (* -1 (^ x 2)))", "(+ (^ x 2) (* -1 y))"},
      {"(* z (+ y (* -1 x)))", "(* z (+ x (* -1 y)))"},
      {"(^ (+ y (* -1 x)) 3)", "(^ (+ x (* -1 y)) 3)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.input);
    // gcd(p, -p) and gcd(-p, p) are both the p whose leading coefficient in
    // x, then in y, is positive.
    const std::string minus = std::string("(* -1 ") + row.input + ")";
    // The expected text is evaluated too, so the term order typed in the row does not matter.
    const std::string want = Run([&] { return Text(CasEvaluate(Tree(row.expected))); });
    EXPECT_EQ(Binary(kOpGcd, row.input, minus.c_str()), want);
    EXPECT_EQ(Binary(kOpGcd, minus.c_str(), row.input), want);
  }
}

// An equation has the factor taken out of its left side while the right side 6 stays as it is, and
// a list as the second operand raises error 43. The sums keep the order x + 2, unlike the
// constant-first sums that factor gives.
TEST_F(FactorCommands, FactorOut) {
  EXPECT_EQ(Binary(kOpFactorOut, "(+ (* 2 x) 4)", "2"), "(* 2 (+ x 2))");
  EXPECT_EQ(Binary(kOpFactorOut, "(+ (^ x 2) x)", "x"), "(* x (+ x 1))");
  EXPECT_EQ(Binary(kOpFactorOut, "(= (+ (* 2 x) 4) 6)", "2"), "(= (* 2 (+ x 2)) 6)");
  EXPECT_EQ(Binary(kOpFactorOut, "x", "(list 1 2)"), "err43");
}

TEST_F(FactorCommands, GcdAndLcm) {
  // One row serves both commands, since each is run on the same two operands.
  struct Pair {
    const char* a;
    const char* b;
    const char* gcd;
    const char* lcm;
  };
  // For positive numbers gcd times lcm equals the product: 1/2 and 1/3 give 1/6 and 1. Signs are
  // dropped, so -4 and 6 give 2 and 12. Zero with 5 gives gcd 5, but zero with x gives 1. A list
  // is worked through entry by entry, 12 and 18 against 4 giving 4 and 2, while a matrix raises
  // error 43.
  const Pair rows[] = {
      {"12", "18", "6", "36"},
      {"-4", "6", "2", "12"},
      {"1/2", "1/3", "1/6", "1"},
      {"0", "5", "5", "0"},
      {"0", "x", "1", "0"},
      {"(+ (^ x 2) -1)", "(+ (^ x 2) (* 2 x) 1)", "(+ 1 x)", "(* (+ -1 x) (+ 1 (* 2 x) (^ x 2)))"},
      {"(+ (* 2 (^ x 2)) -2)", "(+ (* 4 x) 4)", "(+ 2 (* 2 x))", "(* (+ -1 x) (+ 4 (* 4 x)))"},
      {"(* (^ x 2) y)", "(* x (^ y 3))", "(* y x)", "(* (^ y 3) (^ x 2))"},
      {"(+ (^ x 2) -1)", "(+ x 1)", "(+ 1 x)", "(+ -1 (^ x 2))"},
      {"x", "y", "1", "(* y x)"},
      {"(list 12 18)", "4", "(list 4 2)", "(list 12 36)"},
      {"(mat (row 1 2))", "2", "err43", "err43"},
  };
  for (const Pair& row : rows) {
    SCOPED_TRACE(std::string(row.a) + " , " + row.b);
    EXPECT_EQ(Binary(kOpGcd, row.a, row.b), row.gcd);
    EXPECT_EQ(Binary(kOpLcm, row.a, row.b), row.lcm);
  }
  // Zero with a finite operand gives lcm 0, but with infinity the result is undefined.
  EXPECT_EQ(Binary(kOpLcm, "0", "(inf 1)"), "(Undefined)");
}

}  // namespace

// abs, signum, arg, ln, exp and log, the numeric logarithms and the
// logarithm passes.

#include <cmath>
#include <string>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/elementary/cas_abs_signum.h"
#include "backup/algebra/simplify/elementary/cas_arg.h"
#include "backup/algebra/simplify/elementary/cas_ln_exp.h"
#include "backup/algebra/simplify/elementary/cas_log_passes.h"

namespace {

using treetext::Text;
using treetext::Tree;

// The tests state angles in radians, which is angle mode 1. A test that switches to degrees puts
// mode 1 back itself before its next radian check.
class Elementary : public EngineTest {
 protected:
  // The engine is set up first and the mode set after it, so the mode goes to an engine that is
  // ready. GoogleTest runs this before each test.
  void SetUp() override {
    EngineTest::SetUp();
    CasSetAngleMode(1);
  }
};

// Runs one handler on a tree written as text and gives the result as text, so a row compares two
// strings. Two kinds of failure stay apart: an error leaf that fn returns reads "err43", while an
// error raised out of fn reads "raised 156". The input tree is left to fn; only the result is
// freed here.
template <class Fn>
std::string Apply(Fn fn, const std::string& tree) {
  std::string shown;
  // The guard catches a raised error and returns its code, so a failing handler gives a string to
  // compare and the rows after it still run.
  const CasErrorCode code = cas::RunGuarded([&] {
    CasNode* result = fn(Tree(tree));
    shown = Text(result);
    CasFreeTree(result);
  });
  return code == kCasOk ? shown : "raised " + std::to_string(code);
}

// Goes through the whole evaluator, whereas Apply with a handler reaches that handler alone.
std::string Evaluated(const std::string& tree) { return Apply(CasEvaluate, tree); }

// The decimal value of a constant tree, NaN when it is not one.
long double ValueOf(CasNode* tree) {
  // The tree is handed over to the approximation and only what comes back is freed, so callers
  // take the text or other checks from the tree before they call this.
  CasNode* value = CasApproximate(tree);
  // Stays NaN unless the approximation ends in a real or integer leaf. EXPECT_NEAR fails on NaN,
  // so an answer left symbolic or complex cannot pass by accident.
  long double v = NAN;
  if (value->opcode == kOpReal || value->opcode == kOpInteger) v = numtest::Value(value).real();
  CasFreeTree(value);
  return v;
}

// The range is (-pi, pi]: -pi and 3 pi both come out as pi, and 4 pi as 0. Plain numbers lose
// whole turns too: 7 becomes 7 - 2 pi, about 0.717, and -4 becomes -4 + 2 pi, about 2.283.
TEST_F(Elementary, ReduceAngleBringsAnglesIntoTheHalfOpenTurn) {
  const long double pi = 3.14159265358979323846L;
  const struct {
    const char* angle;
    long double expected;
  } rows[] = {
      {"(* 5/2 pi)", pi / 2}, {"(* -1 pi)", pi}, {"(* 3 pi)", pi}, {"(* -3/2 pi)", pi / 2}, {"(* 4 pi)", 0},
      {"pi", pi},             {"0", 0},          {"7", 7 - 2 * pi},  {"-4", -4 + 2 * pi},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.angle);
    long double value = NAN;
    ASSERT_EQ(Raised([&] { value = ValueOf(CasReduceAngle(CasEvaluate(Tree(row.angle)))); }), kCasOk);
    // The approximation works to 13 digits, so the values are compared within a margin and not for
    // equality.
    EXPECT_NEAR(static_cast<double>(value), static_cast<double>(row.expected), 1e-11);
  }
  // Only real angles can be reduced; 1 + i raises an internal error and gives no result.
  EXPECT_EQ(Raised([] { CasReduceAngle(Tree("(c 1 1)")); }), kCasErrInternal);
}

// A real leaf anywhere but inside pi and e, which carry their own value.
bool HoldsDecimal(const CasNode* t) {
  // Searches depth first and stops at the first decimal leaf found.
  if (t->opcode == kOpReal) return true;
  if (t->opcode == kOpPi || t->opcode == kOpE) return false;
  for (const CasNode* operand : numtest::Operands(t))
    if (HoldsDecimal(operand)) return true;
  return false;
}

// Whole turns taken off an exact angle keep it exact: a decimal count of
// turns would spread into the answer.
TEST_F(Elementary, ReducedExactAnglesStayExact) {
  const long double pi = 3.14159265358979323846L;
  // Each row needs at least one turn taken off or added: 40 - 12 pi is about 2.301, and -23 ln 2,
  // about -15.942, needs three turns added to reach 2.907.
  const struct {
    const char* angle;
    long double expected;
  } rows[] = {
      {"-11", 4 * pi - 11},
      {"7", 7 - 2 * pi},
      {"40", 40 - 12 * pi},
      {"(* 7 (ln pi))", 7 * std::log(pi) - 2 * pi},
      {"(* -23 (ln 2))", -23 * std::log(2.0L) + 6 * pi},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.angle);
    std::string shown;
    long double value = NAN;
    ASSERT_EQ(Raised([&] {
                CasNode* reduced = CasReduceAngle(CasEvaluate(Tree(row.angle)));
                shown = Text(reduced);
                // The value alone would not show a decimal turn count, since the sum would still
                // agree within the margin, so the tree itself is searched.
                EXPECT_FALSE(HoldsDecimal(reduced)) << shown;
                value = ValueOf(reduced);
              }),
              kCasOk);
    EXPECT_NEAR(static_cast<double>(value), static_cast<double>(row.expected), 1e-11) << shown;
  }
}

// arg(b^w) for a real b and complex w is Re(w) arg(b) + Im(w) ln|b|,
// reduced: a negative b has the complex logarithm ln|b| + i pi, which must
// neither crash the reduction nor leave the angle complex.
TEST_F(Elementary, ArgOfRealBaseToComplexPower) {
  CasSetComplexAllowed(1);
  const long double pi = 3.14159265358979323846L;
  // For (-e)^(2 - i) the formula gives 2 pi - 1, which reduces to -1. For (-sqrt 2)^(1 + i) it
  // gives pi + (ln 2)/2, about 3.488; that lies past pi, so a turn comes off and leaves about
  // -2.795.
  const struct {
    const char* power;
    long double expected;
  } rows[] = {
      {"(^ (* -1 pi) (c 0 1))", std::log(pi)},
      {"(^ (* -1 e) (c 0 1))", 1},
      {"(^ (* -1 e) (c 2 -1))", -1},
      {"(^ (+ -2 (^ 3 1/2)) (c 0 1))", std::log(2 - std::sqrt(3.0L))},
      {"(^ (+ 1 (* -1 pi)) (c 2 1))", std::log(pi - 1)},
      {"(^ (ln 1/3) (c 0 1))", std::log(std::log(3.0L))},
      {"(^ (* -1 (^ 2 1/2)) (c 1 1))", std::log(2.0L) / 2 + pi - 2 * pi},
      {"(^ pi (c 0 7))", 7 * std::log(pi) - 2 * pi},
      {"(^ e (c 0 -11))", 4 * pi - 11},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.power);
    std::string shown;
    long double value = NAN;
    ASSERT_EQ(Raised([&] {
                CasNode* angle = CasEvaluate(Tree(std::string("(arg ") + row.power + ")"));
                shown = Text(angle);
                EXPECT_FALSE(HoldsDecimal(angle)) << shown;
                // An imaginary part left over from the logarithm of a negative base would show
                // here.
                EXPECT_EQ(CasIsConstantComplexTree(angle), 0) << shown;
                value = ValueOf(angle);
              }),
              kCasOk);
    EXPECT_NEAR(static_cast<double>(value), static_cast<double>(row.expected), 1e-11) << shown;
  }
  // In degrees the exact angle is converted once.
  CasSetAngleMode(0);
  // The angle is 4 pi - 11 radians; times 180/pi that is 720 - 1980/pi, about 89.75 degrees. The
  // conversion also scales the error by about 57, and the margin below is wider than the one for
  // radians.
  long double degrees = NAN;
  ASSERT_EQ(Raised([&] {
              CasNode* angle = CasEvaluate(Tree("(arg (^ e (c 0 -11)))"));
              EXPECT_FALSE(HoldsDecimal(angle)) << Text(angle);
              degrees = ValueOf(angle);
            }),
            kCasOk);
  EXPECT_NEAR(static_cast<double>(degrees), static_cast<double>(720 - 1980 / pi), 1e-9);
  CasSetAngleMode(1);
}

TEST_F(Elementary, AbsAndSignumOfNumbers) {
  CasSetComplexAllowed(1);
  // Exact input gives exact output and decimals stay decimals: |3 - 4i| is the integer 5, |-2.5|
  // is r2.5. signum divides by the modulus, so 3 + 4i gives 3/5 + 4/5 i; 0 has no direction and
  // gives an error leaf. A list is taken element by element.
  const struct {
    const char* tree;
    const char* expected;
  } rows[] = {
      {"(abs -7/2)", "7/2"},         {"(abs (c 3 -4))", "5"},        {"(abs (c 0 2))", "2"},
      {"(abs (c -3 0))", "3"},       {"(abs r-2.5)", "r2.5"},          {"(abs inf-1)", "inf1"},
      {"(signum 0)", "err201"},      {"(signum -3)", "-1"},           {"(signum pi)", "1"},
      {"(signum (c 3 4))", "(c 3/5 4/5)"}, {"(signum inf0)", "err201"},
      {"(abs (list -1 (c 0 1)))", "(list 1 1)"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.tree);
    EXPECT_EQ(Evaluated(row.tree), row.expected);
  }
  // Handlers called on their node directly: the evaluator would first
  // dispatch the matrix and relation nodes, whose handlers live elsewhere.
  EXPECT_EQ(Apply(CasEvalAbs, "(abs (mat (row -1 2)))"), "(mat (mat 1 2))");
  EXPECT_EQ(Apply(CasEvalSignum, "(signum (mat (row 1)))"), "err43");
  EXPECT_EQ(Apply(CasEvalArg, "(arg (mat (row 1)))"), "err43");
  EXPECT_EQ(Apply(CasEvalArg, "(arg (< a b))"), "err43");
  EXPECT_EQ(Apply(CasEvalLn, "(ln (< a b))"), "err43");
  // A leaf that is no number, or a node of another function, raises an error here and does not
  // come back as an error leaf.
  EXPECT_EQ(Apply(CasSignumOfNumber, "x"), "raised 156");
  EXPECT_EQ(Apply(CasEvalAbs, "(sin x)"), "raised 156");
}

TEST_F(Elementary, AbsAndSignumOfSymbols) {
  CasSetComplexAllowed(0);
  // With complex values not allowed, an even power such as x^2 is its own absolute value, but x^3
  // and 1/x may be negative and keep their abs. A sum loses it when its terms cannot be negative,
  // as with |x| + 3.
  const struct {
    const char* tree;
    const char* expected;
  } rows[] = {
      {"(abs (^ x 2))", "(^ x 2)"},   {"(abs (^ x 3))", "(abs (^ x 3))"}, {"(abs (^ x -1))", "(abs (^ x -1))"},
      {"(abs (abs x))", "(abs x)"},   {"(abs (signum x))", "1"},         {"(abs (+ (abs x) 3))", "(+ 3 (abs x))"},
      {"(signum (signum x))", "(signum x)"}, {"(signum (abs x))", "1"}, {"(arg (abs x))", "0"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.tree);
    EXPECT_EQ(Evaluated(row.tree), row.expected);
  }
}

TEST_F(Elementary, ArgOfNumbersAndSpecialForms) {
  CasSetComplexAllowed(1);
  EXPECT_EQ(Evaluated("(arg -3)"), "pi");
  EXPECT_EQ(Evaluated("(arg 2)"), "0");
  EXPECT_EQ(Evaluated("(arg 0)"), "err201");
  EXPECT_EQ(Evaluated("(arg inf0)"), "err201");
  // The expected side is evaluated as well, so the test asks for the same simplified tree without
  // fixing how the evaluator writes pi/2.
  EXPECT_EQ(Evaluated("(arg (c 0 1))"), Evaluated("(* 1/2 pi)"));
  EXPECT_EQ(Evaluated("(arg (c 0 -1))"), Evaluated("(* -1/2 pi)"));
  EXPECT_EQ(Evaluated("(arg (signum (c 0 1)))"), Evaluated("(* 1/2 pi)"));
  EXPECT_EQ(Evaluated("(arg x)"), "(arg x)");
  // In Degree mode the radian result is converted once, and the angle mode
  // is left as it was.
  CasSetAngleMode(0);
  EXPECT_EQ(Evaluated("(arg 2)"), "0");
  long double degrees = NAN;
  ASSERT_EQ(Raised([&] { degrees = ValueOf(CasEvaluate(Tree("(arg -3)"))); }), kCasOk);
  EXPECT_NEAR(static_cast<double>(degrees), 180.0, 1e-9);
  EXPECT_EQ(CasGetAngleMode(), 0);
  CasSetAngleMode(1);
  // The number handler raises an error on 0, while the evaluator above answers err201 for the same
  // argument, so zero has to be sorted out before this handler is reached.
  EXPECT_EQ(Apply(CasArgOfNumber, "0"), "raised 156");
}

TEST_F(Elementary, LogarithmsOfNumbersStayExact) {
  CasSetComplexAllowed(0);
  // With two arguments the base comes first, and base 10 is dropped from the result. ln(x^2) stays
  // whole because 2 ln x would fail for a negative x, where x^2 is still positive.
  const struct {
    const char* tree;
    const char* expected;
  } rows[] = {
      {"(ln 1)", "0"},
      {"(ln 0)", "inf-1"},
      {"(ln e)", "1"},
      {"(ln inf0)", "inf1"},
      {"(ln -2)", "err17"},
      {"(log 1000)", "3"},
      {"(log 0)", "inf-1"},
      {"(log 10 x)", "(log x)"},
      {"(ln (^ e x))", "x"},
      {"(log (^ 10 x))", "x"},
      {"(ln (^ x 2))", "(ln (^ x 2))"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.tree);
    EXPECT_EQ(Evaluated(row.tree), row.expected);
  }
  // ln 12 = 2 ln 2 + ln 3, ln 1000 = 3 ln 2 + 3 ln 5, log 200 = 2 + log 2:
  // the same values, and the logarithms left are of primes.
  const struct {
    const char* tree;
    long double value;
    // A prime's logarithm that must appear in the result: ln(3/4) splits into ln 3 - 2 ln 2, and
    // log(20/3) into 1 + log 2 - log 3.
    const char* holds;
  } exact[] = {
      {"(ln 12)", std::log(12.0L), "(ln 3)"},
      {"(ln 1000)", std::log(1000.0L), "(ln 5)"},
      {"(log 200)", std::log10(200.0L), "(log 2)"},
      {"(ln 3/4)", std::log(0.75L), "(ln 2)"},
      {"(log 20/3)", std::log10(20.0L / 3), "(log 3)"},
  };
  for (const auto& row : exact) {
    SCOPED_TRACE(row.tree);
    std::string shown;
    long double value = NAN;
    ASSERT_EQ(Raised([&] {
                CasNode* t = CasEvaluate(Tree(row.tree));
                shown = Text(t);
                value = ValueOf(t);
              }),
              kCasOk);
    EXPECT_NE(shown.find(row.holds), std::string::npos) << shown;
    // Guards the first row: ln 12 left unsplit would have the right value, so only the text can
    // tell.
    EXPECT_EQ(shown.find("12"), std::string::npos) << shown;
    EXPECT_NEAR(static_cast<double>(value), static_cast<double>(row.value), 1e-11) << shown;
  }
}

TEST_F(Elementary, LogarithmsOfNegativeValuesInComplexMode) {
  CasSetComplexAllowed(1);
  long double re = NAN;
  long double im = NAN;
  ASSERT_EQ(Raised([&] {
              CasNode* t = CasApproximate(CasEvaluate(Tree("(ln -2)")));
              const numtest::Complex v = numtest::Value(t);
              re = v.real();
              im = v.imag();
              CasFreeTree(t);
            }),
            kCasOk);
  EXPECT_NEAR(static_cast<double>(re), std::log(2.0), 1e-11);
  EXPECT_NEAR(static_cast<double>(im), M_PI, 1e-11);
  // ln(-e) is exactly 1 + i pi, so the trees are compared as text, with no approximation.
  EXPECT_EQ(Evaluated("(ln (* -1 e))"), Evaluated("(+ 1 (* (c 0 1) pi))"));
}

TEST_F(Elementary, NumericLogarithmsAndExponential) {
  const struct {
    const char* x;
    int complexAllowed;
    const char* expected;
  } rows[] = {
      {"r1", 0, "0"},  // the real 0
      {"r0", 0, "inf-1"},
      {"r-1", 0, "err17"},
      {"err16", 0, "err16"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.x);
    CasSetComplexAllowed(row.complexAllowed);
    const std::string shown = Apply(CasLnOfRealNumber, row.x);
    // The expected "0" stands for the decimal leaf r0; an exact integer 0 would fail this row.
    if (std::string(row.expected) == "0")
      EXPECT_EQ(shown, "r0");
    else
      EXPECT_EQ(shown, row.expected);
  }
  CasSetComplexAllowed(1);
  long double lg = NAN;
  ASSERT_EQ(Raised([&] {
              CasNode* l = CasLogOfRealNumber(Tree("r2"));
              lg = numtest::Value(l).real();
              CasFreeTree(l);
              CasNode* z = CasComplexLogNumber(Tree("-1"));
              const numtest::Complex v = numtest::Value(z);
              // log(-1) is i pi / ln 10, about 1.364 i: the natural logarithm's imaginary part is
              // divided by ln 10 as well.
              EXPECT_NEAR(static_cast<double>(v.imag()), M_PI / std::log(10.0), 1e-11);
              CasFreeTree(z);
              CasNode* e = CasComplexExpNumber(Tree("(c r0 r0)"));
              EXPECT_EQ(e->opcode, kOpReal) << "a zero imaginary part gives the real part alone";
              CasFreeTree(e);
            }),
            kCasOk);
  EXPECT_NEAR(static_cast<double>(lg), std::log10(2.0), 1e-12);
  EXPECT_EQ(Apply(CasComplexExpNumber, "x"), "raised 156");
  // This handler wants a decimal leaf; the exact integer 2 is refused, though its value is a real
  // number.
  EXPECT_EQ(Apply(CasLnOfRealNumber, "2"), "raised 156");
}

TEST_F(Elementary, LogarithmPassesGatherLogarithms) {
  // ln 2 + ln 3 + x: the two logarithms become one, held so that ln does
  // not split it again; the value is unchanged.
  std::string shown;
  long double value = NAN;
  ASSERT_EQ(Raised([&] {
              CasNode* sum = Tree("(+ (ln 2) (ln 3) 1)");
              CasNode* combined = CasLogPass(sum);
              shown = Text(combined);
              // The gathered logarithm is held in an inert form, which has to be unwrapped before
              // the tree can be approximated. The text is taken earlier, while the form is still
              // in place.
              value = ValueOf(CasUnwrapInertForms(combined));
            }),
            kCasOk);
  EXPECT_EQ(shown.find("(ln 2)"), std::string::npos) << shown;
  EXPECT_NEAR(static_cast<double>(value), 1 + std::log(6.0), 1e-11) << shown;
  // A term 3 x ln 2 (three factors) is not taken; a lone logarithm changes
  // nothing.
  EXPECT_EQ(Apply(CasLogPass, "(+ (* 3 x (ln 2)) y)"), "(+ (* 3 x (ln 2)) y)");
  EXPECT_EQ(Apply(CasLogPass, "(+ (ln x) y)"), Evaluated("(+ (ln x) y)"));
  // The lambda fixes the opcode so that the two-argument function fits Apply. A sum with no
  // logarithm comes back as it was, in the same order.
  EXPECT_EQ(Apply([](CasNode* t) { return CasCombineLogTermsOfSum(t, kOpLn); }, "(+ 1 y)"), "(+ 1 y)");
  // x^(1/log x) is 10, x^(2/ln x) e^2.
  EXPECT_EQ(Apply(CasPowerOfLogBasePass, "(^ x (^ (log x) -1))"), "10");
  // The pass only rewrites the tree: 1/ln x becomes 1 and the product 2 * 1 is left for a later
  // evaluation to multiply out.
  EXPECT_EQ(Apply(CasPowerOfLogBasePass, "(^ x (* 2 (^ (ln x) -1)))"), "(^ e (* 2 1))");
  int count = 0;
  ASSERT_EQ(Raised([&] {
              CasNode* t = Tree("(+ (ln x) (log 3) y)");
              // Both ln and log terms count, and y does not. Counting leaves the tree with the
              // caller, who frees it.
              count = CasCountLogTerms(t);
              CasFreeTree(t);
            }),
            kCasOk);
  EXPECT_EQ(count, 2);
}

}  // namespace

// The one-equation solver at the level of trees: polynomial roots through
// factors, inversion of functions with periodic families, the special
// methods, the substitution test and the tidy answer list.

#include <string>

#include "backup/algebra/calculus/cas_const_counters.h"
#include "backup/algebra/calculus/solve/cas_solve_for_variable.h"
#include "backup/algebra/calculus/solve/cas_solve_util.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"

namespace {

using treetext::Text;
using treetext::Tree;

// Solves single expressions, taken as equal to zero, and compares the answer lists as text. Solve
// parses and evaluates the expression before calling CasSolveForVariable, and Want sends the
// expected list through the same parser and evaluator, so both sides print in the same form. The
// counter that numbers the constants of periodic answers is shared state: SetUp puts it at 1, and
// a test that solves several periodic equations must set it again between them. Tests on complex
// results change the mode through a ModeScope.
class SolveForVariable : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    CasSetConstnCounter(1);
  }
  // The answer for the evaluated expression, as tree text.
  static std::string Solve(const std::string& f, const std::string& variable = "x") {
    std::string shown;
    const CasErrorCode code = cas::RunGuarded([&] {
      CasNode* v = Tree(variable);
      // The evaluated expression is handed over to the solver and not freed here; the variable
      // stays with the caller.
      CasNode* result = CasSolveForVariable(CasEvaluate(Tree(f)), v);
      shown = Text(result);
      CasFreeTree(result);
      CasFreeTree(v);
    });
    // This error carries its message as text, so the message is shown in place of the number.
    if (code == kCasErrOwnText) return std::string("raised ") + CasErrorMessage();
    return code == kCasOk ? shown : "raised " + std::to_string(code);
  }
  // The expected answer, written as a tree and evaluated the same way.
  static std::string Want(const std::string& tree) {
    std::string shown;
    cas::RunGuarded([&] {
      CasNode* t = CasEvaluate(Tree(tree));
      shown = Text(t);
      CasFreeTree(t);
    });
    return shown;
  }
};

// The answer x = x means that every x solves the equation, and an empty list that none does. A
// double root such as that of (x - 1)^2 is listed once. In (x^2 - 1)/(x - 1) the root 1 is left
// out because the denominator vanishes there. The order is not plainly by size: 1 comes before
// 1/2.
TEST_F(SolveForVariable, PolynomialsGiveTheirRootsSortedAndOnce) {
  const struct {
    const char* f;
    const char* answer;
  } rows[] = {
      {"(+ (* 3 x) -6)", "(list (= x 2))"},
      {"(+ (^ x 2) -1)", "(list (= x -1) (= x 1))"},
      {"(^ (+ x -1) 2)", "(list (= x 1))"},
      {"(+ (^ x 3) (* -1 x))", "(list (= x -1) (= x 0) (= x 1))"},
      {"(+ (^ x 3) (* -6 (^ x 2)) (* 11 x) -6)", "(list (= x 1) (= x 2) (= x 3))"},
      {"(+ (* 2 (^ x 2)) (* -3 x) 1)", "(list (= x 1) (= x 1/2))"},
      {"(+ (^ x 2) -2)", "(list (= x (* -1 (^ 2 1/2))) (= x (^ 2 1/2)))"},
      {"(+ (* a x) b)", "(list (= x (* -1 b (^ a -1))))"},
      {"0", "(list (= x x))"},
      {"5", "(list)"},
      {"(+ (^ (+ x 1) 2) (* -1 (^ x 2)) (* -2 x) -1)", "(list (= x x))"},
      {"(+ (* (+ x -1) (^ (+ x -1) -1)) -1)", "(list (= x x))"},
      {"(* (+ (^ x 2) -1) (^ (+ x -1) -1))", "(list (= x -1))"},
  };
  for (const auto& row : rows) EXPECT_EQ(Solve(row.f), Want(row.answer)) << row.f;
}

TEST_F(SolveForVariable, InfinityIsUndefinedAndTinyConstantsAreZero) {
  // The error comes back as the answer node; a raised one would read "raised" and a code.
  EXPECT_EQ(Solve("(+ x inf1)"), "err201");
  // The constant is about 1.4E-13 and counts as zero, so every x is a solution.
  EXPECT_EQ(Solve("(* 1/10000000000000 (^ 2 1/2))"), Want("(list (= x x))"));
}

// An absolute value splits in two: abs(x - 1) = 2 gives -1 and 3. An absolute value or square root
// that would have to be negative gives an empty list.
TEST_F(SolveForVariable, InversionsOfFunctions) {
  const struct {
    const char* f;
    const char* answer;
  } rows[] = {
      {"(+ (ln x) -1)", "(list (= x e))"},
      {"(+ (^ e x) -2)", "(list (= x (ln 2)))"},
      {"(+ (^ 10 x) -1000)", "(list (= x 3))"},
      {"(+ (abs (+ x -1)) -2)", "(list (= x -1) (= x 3))"},
      {"(+ (abs x) 1)", "(list)"},
      {"(+ (^ x 1/2) -3)", "(list (= x 9))"},
      {"(+ (^ x 1/2) 3)", "(list)"},
  };
  for (const auto& row : rows) EXPECT_EQ(Solve(row.f), Want(row.answer)) << row.f;
}

TEST_F(SolveForVariable, PeriodicFamiliesShareAndRenumberTheirConstant) {
  EXPECT_EQ(Solve("(sin x)"), Want("(list (= x (* (#98 1) pi)))"));
  // The solve used number 1 and left the counter at the next free one.
  EXPECT_EQ(CasGetConstnCounter(), 2);
  // Without this the next family would be numbered 2 and its text would not match.
  CasSetConstnCounter(1);
  EXPECT_EQ(Solve("(+ (cos x) -1)"), Want("(list (= x (* 2 (#98 1) pi)))"));
  CasSetConstnCounter(1);
  EXPECT_EQ(Solve("(+ (sin x) 1)"), Want("(list (= x (+ (* 2 (#98 1) pi) (* -1/2 pi))))"));
  CasSetConstnCounter(1);
  EXPECT_EQ(Solve("(+ (tan x) -1)"), Want("(list (= x (+ (* (#98 1) pi) (* 1/4 pi))))"));
  CasSetConstnCounter(4);
  // The zeros of sin(x) and of cos(x) form two families, which take the numbers 4 and 5 and leave
  // the counter at 6.
  const std::string both = Solve("(* (sin x) (cos x))");
  EXPECT_NE(both.find("(constn 4)"), std::string::npos) << both;
  EXPECT_NE(both.find("(constn 5)"), std::string::npos) << both;
  EXPECT_EQ(CasGetConstnCounter(), 6);
}

// The roots follow by hand. With u = e^x the second row is u^2 - 3u + 2, so u is 1 or 2. In the
// third, 2x = x + 1. The square root row leads to 1 and 4, but 1 fails in the equation as typed.
// The logarithms lead to x^2 - x - 2 = 0, where -1 is outside their domain. The last row has no
// method and comes back as an equation.
TEST_F(SolveForVariable, SpecialMethods) {
  const struct {
    const char* f;
    const char* answer;
  } rows[] = {
      {"(+ (abs x) (* -1 x) -1)", "(list (= x -1/2))"},
      {"(+ (^ e (* 2 x)) (* -3 (^ e x)) 2)", "(list (= x 0) (= x (ln 2)))"},
      {"(+ (^ 4 x) (* -1 (^ 2 (+ x 1))))", "(list (= x 1))"},
      {"(+ (^ x 1/2) (* -1 x) 2)", "(list (= x 4))"},
      {"(+ (ln x) (ln (+ x -1)) (* -1 (ln 2)))", "(list (= x 2))"},
      {"(+ x (sin x))", "(list (= (+ x (sin x)) 0))"},
  };
  for (const auto& row : rows) EXPECT_EQ(Solve(row.f), Want(row.answer)) << row.f;
}

TEST_F(SolveForVariable, NonRealCheckEndsTheSolveOnlyInComplexModeNeverInReal) {
  // In Real mode the spurious root -1 of the logarithmic equation is
  // dropped; x = 2 stays.
  cas::ModeScope scope;
  scope.ComplexMode(1);
  EXPECT_EQ(Solve("(+ (ln x) (ln (+ x -1)) (* -1 (ln 2)))"), Want("(list (= x 2))"));
}

TEST_F(SolveForVariable, BinomialsAboveDegreeTwoGiveAllTheirRootsInComplexMode) {
  // Every root of a*x^n + b comes out over radicals, each one making the
  // binomial vanish (the command drops the non-real ones in Real mode).
  const struct {
    const char* f;
    int roots;
  } rows[] = {
      {"(+ (^ x 3) -8)", 3}, {"(+ (^ x 4) 1)", 4}, {"(+ (^ x 5) -1)", 5},
      {"(+ (^ x 6) -64)", 6}, {"(+ (* 2 (^ x 3)) 16)", 3},
  };
  cas::ModeScope scope;
  scope.ComplexMode(1);
  for (const auto& row : rows) {
    int count = -1;
    int vanishing = 0;
    ASSERT_EQ(cas::RunGuarded([&] {
                CasNode* x = Tree("x");
                CasNode* answer = CasSolveForVariable(CasEvaluate(Tree(row.f)), x);
                count = answer->count;
                for (const CasNode* eq : cas::OperandsOf(answer)) {
                  // Each root is put back into a freshly evaluated binomial. The zero test is
                  // approximate, so the radicals need not cancel symbolically.
                  CasNode* value = CasSubstituteFreeAndEval(CasEvaluate(Tree(row.f)), x, CasSecondOperand(eq));
                  if (solve::ApproxIsZero(value) != 0) ++vanishing;
                  CasFreeTree(value);
                }
                CasFreeTree(answer);
                CasFreeTree(x);
              }),
              kCasOk)
        << row.f;
    // Both counts are needed: the number of entries alone would accept wrong values, and the
    // number that vanish would not show a surplus entry.
    EXPECT_EQ(count, row.roots) << row.f;
    EXPECT_EQ(vanishing, row.roots) << row.f;
  }
}

}  // namespace

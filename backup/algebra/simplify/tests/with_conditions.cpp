// with: substitution by equations, conditions as assumptions about a
// variable, lists and conjunctions of conditions.
//
// Sign facts come from the logic machinery, whose truth decision solves
// relations holding names.

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/eval/cas_dispatch_table.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/tests/tree_text.h"
#include "backup/algebra/simplify/logic/cas_with.h"
#include "backup/algebra/simplify/tests/algebra_values.h"
#include "backup/algebra/simplify/tests/shown_or_raised.h"

namespace {

using treetext::Tree;

// The tree text shows these relations by opcode number, so "(#72 x 1)" is turned into "(> x 1)" to
// keep the tables readable.
std::string ConditionText(const CasNode* tree) {
  std::string text = treetext::Text(tree);
  // The bracket and the trailing space belong to each pattern, so a number matches only as a whole
  // operator.
  const std::pair<const char*, const char*> names[] = {
      {"(#71 ", "(< "}, {"(#72 ", "(> "}, {"(#73 ", "(<= "}, {"(#74 ", "(>= "}, {"(#174 ", "(!= "}};
  // The search resumes where the replacement was made. It ends because no replacement contains the
  // pattern it stands for.
  for (const auto& [from, to] : names)
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
      text.replace(at, std::string(from).size(), to);
  return text;
}

// Two kinds of failure stay apart in the results: "errN" is an error node returned as the value,
// "raise N" an error that was raised.
class With : public ShownOrRaisedTest {
 protected:
  static std::string Eval(const char* tree) {
    return Run([&] { return ConditionText(CasEvaluate(Tree(tree))); });
  }
};

// Adds radian mode for the whole test, so that the argument of a negative number reads pi.
class WithSolving : public With {
 protected:
  void SetUp() override {
    // The base set-up runs first, so the angle mode is applied on top of whatever state it leaves.
    With::SetUp();
    radians_.AngleMode(1);
  }
  // A member, because a scope local to SetUp would end before the test body starts.
  cas::ModeScope radians_;
};

// In the chained row x + y first becomes y + y through x = y, then 4 through y = 2. An empty list
// of conditions is an error, whereas a condition that is a plain number changes nothing.
TEST_F(With, Substitution) {
  struct Row {
    const char* tree;
    const char* result;
  } rows[] = {
      {"(with (+ (^ x 2) 1) (= x 3))", "10"},
      {"(with (+ x y) (list (= x 1) (= y 2)))", "3"},
      {"(with (+ x y) (list (= x y) (= y 2)))", "4"},  // applied as often as there are conditions
      {"(with (list x (^ x 2)) (= x 2))", "(list 2 4)"},
      {"(with x (list))", "err43"},
      {"(with 5 3)", "5"},  // no condition: ignored
      {"(with x err247)", "err18"},
      {"(with x err18)", "err18"},
      {"(with x (< 2 1))", "err18"},  // the condition evaluates to No Solution
      {"(with (+ x 1) (> x 0))", "(+ 1 x)"},  // nothing depends on the sign
      {"(with (+ x 1) (> y 0))", "(+ 1 x)"},  // a condition on another variable
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tree);
    EXPECT_EQ(Eval(row.tree), row.result);
  }
}

// Called directly, the helper returns err43 for anything but an equation, and also for an equation
// whose right side is itself a relation.
TEST_F(With, EquationsOnly) {
  EXPECT_EQ(Run([] { return ConditionText(CasWithEquation(Tree("x"), Tree("(= x (= y 1))"))); }), "err43");
  EXPECT_EQ(Run([] { return ConditionText(CasWithEquation(Tree("x"), Tree("(< x 1)"))); }), "err43");
  EXPECT_EQ(Run([] { return ConditionText(CasWithEquation(Tree("(+ x y)"), Tree("(= x 2)"))); }), "(+ 2 y)");
}

TEST_F(With, SignFactsComeFromTheConditions) {
  EXPECT_EQ(Eval("(with (abs x) (> x 0))"), "x");
  EXPECT_EQ(Eval("(with (abs x) (< x 0))"), "(* -1 x)");
}

// The sign is worked out for the whole argument: x > 2 makes x - 1 positive, so signum gives 1. In
// a product only the factor with a known sign comes out, which leaves |y|·x. For x < 0, |x| + x
// becomes -x + x = 0.
TEST_F(WithSolving, AbsSignumArg) {
  struct Row {
    const char* tree;
    const char* result;
  } rows[] = {
      {"(with (abs x) (> x 0))", "x"},
      {"(with (abs x) (< x 0))", "(* -1 x)"},
      {"(with (signum (+ x -1)) (> x 2))", "1"},
      {"(with (signum x) (< x -1))", "-1"},
      {"(with (arg x) (< x 0))", "pi"},
      {"(with (arg x) (> x 0))", "0"},
      {"(with (abs (* x y)) (> x 0))", "(* (abs y) x)"},
      {"(with (abs x) (> y 0))", "(abs x)"},
      {"(with (abs (+ x 1)) (> x 0))", "(+ 1 x)"},
      {"(with (+ (abs x) x) (< x 0))", "0"},
      // abs(0) is 0, so x >= 0 settles abs; signum(0) and arg(0) are
      // undefined, so x >= 0 leaves them standing and x > 0 settles them.
      {"(with (abs x) (>= x 0))", "x"},
      {"(with (abs x) (<= x 0))", "(* -1 x)"},
      {"(with (signum x) (>= x 0))", "(signum x)"},
      {"(with (signum x) (<= x 0))", "(signum x)"},
      {"(with (signum x) (> x 0))", "1"},
      {"(with (arg x) (>= x 0))", "(arg x)"},
      {"(with (arg x) (<= x 0))", "(arg x)"},
      {"(with (signum (* x y)) (>= x 0))", "(signum (* y x))"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tree);
    EXPECT_EQ(Eval(row.tree), row.result);
  }
}

TEST_F(WithSolving, ArgInDegrees) {
  // Nested inside the fixture's radian scope and destroyed before it, so the two end in reverse
  // order.
  cas::ModeScope degrees;
  degrees.AngleMode(0);
  EXPECT_EQ(Eval("(with (arg x) (< x 0))"), "180");
}

// Most expected values are evaluated too, so the checks do not depend on how a sum of logarithms
// is ordered. For x < 0 the product is read as (-x)(-y), whose first factor is positive and may be
// split off.
TEST_F(WithSolving, Logarithms) {
  EXPECT_EQ(Eval("(with (ln (^ x 2)) (> x 0))"), "(* 2 (ln x))");
  EXPECT_EQ(Eval("(with (ln (* 3 x)) (> x 0))"), Eval("(+ (ln 3) (ln x))"));
  EXPECT_EQ(Eval("(with (ln (* x y)) (> x 0))"), Eval("(+ (ln x) (ln y))"));
  EXPECT_EQ(Eval("(with (ln (* x y)) (< x 0))"), Eval("(+ (ln (* -1 x)) (ln (* -1 y)))"));
}

TEST_F(WithSolving, RealModeRefusesNonRealResults) {
  cas::ModeScope real;
  real.ComplexAllowed(0);
  // The square root of a negative number is not real, so with complex results switched off an
  // error node comes back.
  EXPECT_EQ(Eval("(with (^ x 1/2) (< x 0))"), "err17");
  EXPECT_EQ(Eval("(with (^ x 1/3) (< x 0))"), "(^ x 1/3)");  // an odd root stays real
}

TEST_F(WithSolving, ComplexModeSplitsRoots) {
  cas::ModeScope complex;
  complex.ComplexAllowed(1);
  // For x < 0, √x = i·√(-x); x = -4 gives 2i.
  EXPECT_EQ(Eval("(with (^ x 1/2) (< x 0))"), Eval("(* (c 0 1) (^ (* -1 x) 1/2))"));
}

TEST_F(WithSolving, ComplexPartsOfRealValues) {
  cas::ModeScope complex;
  complex.ComplexAllowed(1);
  // A sign condition also makes x real, so the real part is the whole value and the imaginary part
  // is 0.
  EXPECT_EQ(Eval("(with (re (* 2 x)) (> x 0))"), "(* 2 x)");
  EXPECT_EQ(Eval("(with (im x) (> x 0))"), "0");
  // For negative x, x³ = -(-x)³, which is where the separate ln(-1) comes from.
  EXPECT_EQ(Eval("(with (ln (^ x 3)) (< x 0))"), Eval("(+ (* 3 (ln (* -1 x))) (ln -1))"));
  EXPECT_EQ(Eval("(with (^ (^ x 2) 1/2) (> x 0))"), "x");
  EXPECT_EQ(Eval("(with (^ (^ x 2) 1/2) (< x 0))"), "(* -1 x)");
}

TEST_F(WithSolving, PowersSplitByTheSignOfTheirParts) {
  // (x/y)^(1/2) with y > 0: the denominator's root comes out.
  EXPECT_EQ(Eval("(with (^ (* x (^ y -1)) 1/2) (> y 0))"), Eval("(* (^ x 1/2) (^ y -1/2))"));
  // An even power hides the sign, so the logarithm has to be taken of -x, the positive one of the
  // two.
  EXPECT_EQ(Eval("(with (ln (^ x 2)) (< x 0))"), Eval("(* 2 (ln (* -1 x)))"));
}

// A relation that the condition contradicts is false and gives err18; one that it implies stays as
// written. In a list the false entries drop out, and err18 appears only when none is left.
TEST_F(WithSolving, RelationsAndLists) {
  struct Row {
    const char* tree;
    const char* result;
  } rows[] = {
      {"(with (> x 1) (> x 2))", "(> x 1)"},  // only tested for falsity
      {"(with (< x 1) (> x 2))", "err18"},
      {"(with (list (> x 1) (< x 0)) (> x 2))", "(list (> x 1))"},
      {"(with (list (< x 0)) (> x 2))", "err18"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tree);
    EXPECT_EQ(Eval(row.tree), row.result);
  }
}

}  // namespace

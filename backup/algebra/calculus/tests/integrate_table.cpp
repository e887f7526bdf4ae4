// The integration table: every entry is checked by differentiating back
// (answer' + remainder = integrand at points of both signs); the printed
// forms that the table fixes (division by the slope, ln of abs in Real
// mode) are checked as text.

#include "backup/algebra/calculus/integral/cas_integrate_table.h"

#include "backup/algebra/calculus/tests/integrate_rule_check.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"

namespace {

using integrate_check::RunRule;

CasNode* TableSum(CasNode* f, const CasNode* x, CasNode** r) { return CasIntegrateTableSum(f, x, r); }

class IntegrateTable : public EngineTest {
 protected:
  IntegrateTable() { mode_.ComplexMode(1); }
  cas::ModeScope mode_;
};

TEST_F(IntegrateTable, EveryEntryDifferentiatesBackToItsIntegrand) {
  const char* rows[] = {
      "(sin (+ (* 3 x) 1))", "(cos (* -2 x))", "(tan (+ x 1))", "(ln (+ (* 2 x) 5))", "(log (* 3 x))",
      "(asin (/ x 2))", "(acos (* 2 x))", "(atan (+ (* 3 x) -1))", "(sinh (* 2 x))", "(cosh (+ x -1))",
      "(tanh (* 3 x))", "(#30 (* 2 x))", "(#31 (+ x 2))", "(#32 (/ x 3))", "(abs (+ x -1))",
      "(signum (* 2 x))", "(^ e (* 2 x))", "(^ 2 x)", "(^ 3 (+ (* -2 x) 1))", "(^ (cos (* 2 x)) -2)",
      "(^ (sin (+ x 1)) -2)", "x", "a", "7",
      // constant factors beside one factor holding x, and sums of entries
      "(* a 5 (sin (* 2 x)))", "(+ (cos x) (* 3 (^ e x)) b)",
  };
  for (const char* row : rows) {
    const auto out = RunRule(TableSum, row, {"3/7", "5/11"});
    EXPECT_TRUE(out.contractHolds) << row << " -> " << out.answer << " + " << out.remainder << " " << out.gapNote;
    EXPECT_EQ(out.remainder, "0") << row;
  }
}

TEST_F(IntegrateTable, PrintedFormsOfTheEntries) {
  const struct {
    const char* integrand;
    const char* answer;
  } rows[] = {
      {"(sin (+ (* 3 x) 1))", "(* -1/3 (cos (+ 1 (* 3 x))))"},
      {"(^ e (* 2 x))", "(* 1/2 (^ e (* 2 x)))"},
      {"(^ 2 x)", "(* (^ 2 x) (^ (ln 2) -1))"},
      {"(tan x)", "(* -1 (ln (abs (cos x))))"},
      {"(abs x)", "(* 1/2 x (abs x))"},
      {"x", "(* 1/2 (^ x 2))"},
  };
  for (const auto& row : rows) EXPECT_EQ(RunRule(TableSum, row.integrand, {}).answer, row.answer) << row.integrand;
}

TEST_F(IntegrateTable, WhatTheTableDoesNotHoldIsLeftWhole) {
  const struct {
    const char* integrand;
    const char* remainder;  // empty: the evaluated integrand itself
  } rows[] = {
      {"(sin (^ x 2))", ""},                 // a non-linear argument
      {"(* x (sin x))", ""},                 // two factors holding x
      {"(^ 2 (+ x (^ x 1/2)))", ""},         // x + x^(1/2) is not linear
      {"(^ (cos x) -3)", ""},                // only sec^2 and csc^2
      {"(^ (cos (^ x 2)) -2)", ""},
  };
  for (const auto& row : rows) {
    const auto out = RunRule(TableSum, row.integrand, {"3/7"});
    EXPECT_EQ(out.answer, "0") << row.integrand;
    EXPECT_TRUE(out.contractHolds) << row.integrand;
  }
  // A sum keeps the terms it could not do as its remainder.
  const auto mixed = RunRule(TableSum, "(+ (cos x) (sin (^ x 2)))", {"3/7", "-5/11"});
  EXPECT_EQ(mixed.answer, "(sin x)");
  EXPECT_EQ(mixed.remainder, "(sin (^ x 2))");
  EXPECT_TRUE(mixed.contractHolds);
}

TEST_F(IntegrateTable, AbsAndSignumOnlyWhileNonRealResultsAreBarred) {
  EXPECT_EQ(RunRule(TableSum, "(abs x)", {}).remainder, "0");
  EXPECT_EQ(RunRule(TableSum, "(signum x)", {}).answer, "(abs x)");
  mode_.ComplexMode(2).ComplexAllowed(1);
  EXPECT_EQ(RunRule(TableSum, "(abs x)", {}).answer, "0");
  EXPECT_EQ(RunRule(TableSum, "(signum x)", {}).answer, "0");
  EXPECT_EQ(RunRule(TableSum, "(tan x)", {}).answer, "(* -1 (ln (cos x)))");
}

}  // namespace

// fMin, fMax and rangeAppoint below their command lines (cases/sums.txt
// holds those): the scratch name of periodic families against a stored
// variable of the same name, the complex-results switch around value
// computations, the integer ranges of periodic families, and the
// numbering of the integer constants in answers.

#include <string>

#include "backup/algebra/calculus/cas_const_counters.h"
#include "backup/algebra/calculus/extrema/cas_extremum.h"
#include "backup/algebra/calculus/extrema/cas_range_appoint.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/tests/cas_symbols_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"

namespace {

using treetext::Tree;

class Extrema : public symtest::SymbolTest {};

// Periodic families are tested through the name MinValue; a stored
// MinValue must not change the members found.
TEST_F(Extrema, StoredScratchNameChangesNothing) {
  const char* const lines[] = {
      "fMin(sin(x),x,0,10)",
      "fMax(cos(x),x,-1,7)",
      "rangeAppoint(solve(sin(x)=0,x),0,10)",
      "fMin(sin(x),x)",
  };
  std::string before[4];
  for (int i = 0; i < 4; ++i) {
    CasSetConstnCounter(1);
    before[i] = Eval(lines[i]);
  }
  Store("MinValue", "5");
  for (int i = 0; i < 4; ++i) {
    CasSetConstnCounter(1);
    EXPECT_EQ(Eval(lines[i]), before[i]) << lines[i];
  }
  EXPECT_NE(before[0].find("MinValue"), std::string::npos);
  EXPECT_EQ(before[0].find("(= MinValue 5)"), std::string::npos);
}

// The switch that admits non-real values is put back after each value
// computation, also when one of them ends in a non-real value.
TEST_F(Extrema, ComplexSwitchIsRestored) {
  const char* const lines[] = {"fMin(x^(1/2),x,-1,4)", "fMin(ln(x),x,-2,3)", "fMax(x^2,x,-1,2)"};
  for (int allowed : {0, 1})
    for (const char* line : lines) {
      int after = -1;
      const std::string shown = Outcome([&] {
        CasNode* tree = Parse(line);  // parsing sets the switch from the mode
        CasSetComplexAllowed(allowed);
        CasNode* result = CasEvaluate(tree);
        after = CasComplexAllowed();
        return result;
      });
      EXPECT_EQ(after, allowed) << line << " gave " << shown;
    }
  CasSetComplexAllowed(0);
}

TEST_F(Extrema, IntegersBetweenSolutions) {
  const struct {
    const char* atLow;
    const char* atHigh;
    const char* expected;
  } rows[] = {
      {"(list (= n 1/2))", "(list (= n 7/2))", "(list 1 2 3)"},
      {"(list (= n 7/2))", "(list (= n 1/2))", "(list 1 2 3)"},
      {"(list (= n -2))", "(list (= n 0))", "(list -2 -1 0)"},
      {"(list (= n 3))", "(list (= n 3))", "(list 3)"},
      {"(list (= n 5/2))", "(list (= n 5/2))", "(list)"},
      {"(list (= n 1/3))", "(list (= n 2/3))", "(list)"},
      {"(list (= n y))", "(list (= n 2))", "0"},
      {"(list (= n 0))", "(list (= n 98))", "(list 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 "
                                          "27 28 29 30 31 32 33 34 35 36 37 38 39 40 41 42 43 44 45 46 47 48 49 50 51 52 "
                                          "53 54 55 56 57 58 59 60 61 62 63 64 65 66 67 68 69 70 71 72 73 74 75 76 77 78 "
                                          "79 80 81 82 83 84 85 86 87 88 89 90 91 92 93 94 95 96 97 98)"},
      {"(list (= n 0))", "(list (= n 99))", "null"},
      {"(list)", "(list (= n 2))", "(list)"},
      {"(list (= 3 1))", "(list (= n 2))", "(list)"},
  };
  for (const auto& row : rows)
    EXPECT_EQ(Outcome([&] { return CasIntegersBetween(CasEvaluate(Tree(row.atLow)), CasEvaluate(Tree(row.atHigh))); }),
              row.expected)
        << row.atLow << " " << row.atHigh;
}

// The integer constant of a periodic answer takes the counter's value at
// the start, and the counter moves past it; an answer without one leaves
// the counter where it was.
TEST_F(Extrema, PeriodicAnswersTakeTheCounter) {
  CasSetConstnCounter(4);
  const std::string periodic = Eval("fMin(sin(x),x)");
  EXPECT_NE(periodic.find("(constn 4)"), std::string::npos) << periodic;
  EXPECT_EQ(periodic.find("(constn 1)"), std::string::npos) << periodic;
  EXPECT_EQ(CasGetConstnCounter(), 5);
  CasSetConstnCounter(7);
  Eval("fMin(x^2,x)");
  EXPECT_EQ(CasGetConstnCounter(), 7);
}

TEST_F(Extrema, ScratchNameIsFinal) {
  EXPECT_EQ(Outcome([] {
              CasNode* name = CasNewScratchIndexName();
              return CasNewIntegerFromInt(name->flags & kCasFlagFinal);
            }),
            "1");
  EXPECT_EQ(Outcome([] { return CasExtremumValueName(0); }), "MaxValue");
}

}  // namespace

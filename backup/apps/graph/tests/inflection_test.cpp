// Inflection through the engine's command texts.
#include <gtest/gtest.h>

#include <vector>

#include "backup/apps/graph/analysis/graph_exact_text.h"
#include "backup/apps/graph/analysis/graph_inflection.h"
#include "backup/apps/graph/analysis/graph_selection.h"
#include "backup/apps/graph/analysis/graph_solve.h"
#include "backup/apps/graph/analysis/graph_solve_search.h"
#include "backup/apps/graph/tests/graph_view_fixture.h"

namespace {

using graphtest::D;
using Inflection = graphtest::GraphViewTest;

TEST_F(Inflection, CubicHasItsPointAtZeroAndSquaresHaveNone) {
  struct Row {
    const char* f;
    int code;
    double x;
  } rows[] = {
      {"x^3", 0, 0.0},
      {"x^2", 21, 0.0},
      {"1/x", 21, 0.0},  // 0 is a candidate of the denominator, without a value there
      {"x^3-3*x^2", 0, 1.0},
  };
  for (const Row& row : rows) {
    view->ClearItems();
    view->PushItem(GraphPlotItem::FromText(0x108, row.f, 1, 0));
    GraphInflectionState state;
    BcdReal x{};
    EXPECT_EQ(GraphFindInflection(*view, 0, state, kKeyRight, true, &x), row.code) << row.f;
    if (row.code == 0) {
      EXPECT_DOUBLE_EQ(D(x), row.x) << row.f;
    }
  }
}

// Decimals become exact fractions before the engine sees them; whole
// numbers, digits of names and two-byte characters stay.
TEST(InflectionExactText, DecimalsBecomeFractions) {
  struct Row {
    const char* in;
    const char* out;
  } rows[] = {
      {"0.5*sin(0.5x)", "(5/10^1)*sin((5/10^1)x)"},
      {"tan(x-0.8)", "tan(x-(8/10^1))"},
      {".25x+12", "(25/10^2)x+12"},
      {"1.5\xEE\x03-3*x", "(15/10^4)*x"},
      {"2\xEE\x03" "3+x", "(2*10^3)+x"},
      {"1.25\xEE\x03" "2", "(125)"},
      {"y1+2.50", "y1+(250/10^2)"},
      {"a2.5", "a2.5"},                        // part of a name
      {"\xEE\x04" "0.5", "\xEE\x04(5/10^1)"},  // after a two-byte character
      {"3\xEE\x03", "3\xEE\x03"},            // a mark without digits stays
  };
  for (const Row& row : rows) EXPECT_EQ(GraphExactDecimals(row.in), row.out) << row.in;
}

// A point goes into each lone t, theta, x or y; names that hold the letter
// (int, tan, sqrt, t2, theta1) and the other variables stay.
TEST(InflectionExactText, PointGoesIntoEachLoneVariable) {
  struct Row {
    const char* in;
    const char* variable;
    const char* out;
  } rows[] = {
      {"int(t)+t", "t", "int(P)+P"},
      {"tan(t)*sqrt(t)", "t", "tan(P)*sqrt(P)"},
      {"t2+2t-x", "t", "t2+2P-x"},
      {"frac(\xED\x6E)+2\xED\x6E", "\xED\x6E", "frac(P)+2P"},
      {"\xED\x6E" "1+\xED\x6E*t", "\xED\x6E", "\xED\x6E" "1+P*t"},
      {"max(x,1)+y", "x", "max(P,1)+y"},
      {"xy+ty", "y", "xy+ty"},
  };
  for (const Row& row : rows) EXPECT_EQ(GraphPutVariable(row.in, row.variable, "P"), row.out) << row.in;
}

TEST_F(Inflection, SineStepsThroughItsPointsInTheView) {
  view->PushItem(GraphPlotItem::FromText(0x108, "sin(x)", 1, 0));
  GraphInflectionState state;
  BcdReal x{};
  ASSERT_EQ(GraphFindInflection(*view, 0, state, kKeyRight, true, &x), 0);
  const double first = D(x);
  ASSERT_EQ(GraphFindInflection(*view, 0, state, kKeyRight, false, &x), 0);
  EXPECT_GT(D(x), first);
  ASSERT_EQ(GraphFindInflection(*view, 0, state, kKeyLeft, false, &x), 0);
  EXPECT_DOUBLE_EQ(D(x), first);
}

TEST_F(Inflection, ThroughTheSolveCommand) {
  Store(1, "x^3-3*x^2");
  ASSERT_EQ(view->DrawGraphFunctions(), 0);
  GraphSolveState s;
  s.command = kSolveInflection;
  ASSERT_EQ(GraphSolveStart(*view, s), 0);
  EXPECT_DOUBLE_EQ(D(s.x), 1.0);
  EXPECT_DOUBLE_EQ(D(s.y), -2.0);
  EXPECT_EQ(GraphSolveKey(*view, s, kKeyRight), 0);  // no further point: stays
  EXPECT_DOUBLE_EQ(D(s.x), 1.0);
}

TEST_F(Inflection, AStoreInTheTextIsRefused) {
  view->PushItem(GraphPlotItem::FromText(0x108, "x\xE0\x09" "a", 1, 0));
  GraphInflectionState state;
  BcdReal x{};
  EXPECT_EQ(GraphFindInflection(*view, 0, state, kKeyRight, true, &x), 27);
  view->ClearItems();
  view->PushItem(GraphPlotItem::FromText(0x108, "x:1", 1, 0));
  EXPECT_EQ(GraphFindInflection(*view, 0, state, kKeyRight, true, &x), 27);
}

// The graphs a G-Solve command offers: Intersect only y=f(x) graphs (a
// single one is no candidate at all), Root each member of a list-valued
// function, Inflection and the integral none of them.
TEST_F(Inflection, CommandsOfferTheirKindsOfGraphs) {
  struct Function {
    int kind;
    const char* text;
  };
  struct Row {
    std::vector<Function> functions;
    int command;
    int start;  // 1 no candidate, 5 chosen already, 0 the user chooses
    int count;  // candidates when not 1
  } const rows[] = {
      {{{kPlotY, "x^2-1"}, {kPlotX, "y"}}, kSolveIntersect, 1, 0},
      {{{kPlotY, "x^2-1"}, {kPlotX, "y"}}, kSolveRoot, 5, 1},
      {{{kPlotY, "{1,2}*x"}}, kSolveRoot, 0, 2},
      {{{kPlotY, "{1,2}*x"}}, kSolveInflection, 1, 0},
      {{{kPlotY, "{1,2}*x"}}, 3069, 1, 0},
      {{{kPlotY, "{1,2}*x"}, {kPlotY, "x^3"}}, kSolveInflection, 5, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.functions[0].text << " command " << row.command);
    for (int n = 1; n <= 2; ++n) GraphDeleteYXR(n);
    for (std::size_t i = 0; i < row.functions.size(); ++i) {
      Store(static_cast<int>(i) + 1, row.functions[i].text, row.functions[i].kind);
    }
    ASSERT_EQ(view->DrawGraphFunctions(), 0);
    GraphSelection selection;
    EXPECT_EQ(selection.Start(*view, row.command), row.start);
    if (row.start != 1) {
      EXPECT_EQ(selection.Count(), row.count);
    }
  }
}

}  // namespace

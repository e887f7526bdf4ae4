// Inflection through the engine's command texts.
#include <gtest/gtest.h>

#include "backup/apps/graph/analysis/graph_inflection.h"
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

}  // namespace

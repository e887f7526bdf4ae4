// The summary's x values, realness tests and the automatic view window.
#include <gtest/gtest.h>

#include <string>

#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/apps/graph/summary/summary_auto_view.h"
#include "backup/apps/graph/summary/summary_eval.h"
#include "backup/apps/graph/summary/summary_points.h"
#include "backup/apps/graph/tests/graph_view_fixture.h"
#include "backup/apps/graph/tests/summary_vectors.h"
#include "backup/apps/graph/windows/graph_value_helpers.h"
#include "backup/memstore/system/busy_clock.h"
#include "backup/memstore/variables/mcs_list_items.h"
#include "backup/shell/shell_break.h"

namespace graphtest {
namespace {

class SummaryPointsTest : public GraphViewTest {
 protected:
  void SetUp() override {
    GraphViewTest::SetUp();
    SysSetSetupFlag(11, 0);  // x values from the engine
  }
  static void Window(const char* xmin, const char* xmax) {
    SetView(kViewXMin, xmin);
    SetView(kViewXMax, xmax);
  }
  // Turns the list text in s.points into numbers, so tests compare values rather than the engine's
  // spelling. The loop counts from 1 to s.count while GraphListElementText takes a zero-based
  // index, hence i - 1.
  static std::vector<double> Values(const SummaryPoints& s) {
    std::vector<double> out;
    for (int i = 1; i <= s.count; ++i) out.push_back(D(EvalTextValue(GraphListElementText(s.points, i - 1))));
    return out;
  }
};

TEST_F(SummaryPointsTest, CubicWithSecondDerivativeUnderAutomaticView) {
  GraphSetAutoView(1);
  SummaryPoints s;
  s.f = "x^3-3x";
  ASSERT_EQ(SummaryFindPoints(s, true), 0);
  EXPECT_EQ(s.automatic, 1);
  ASSERT_EQ(s.count, 3) << s.points;
  // f' = 3x^2-3 is zero at -1 and 1, and f'' = 6x at 0. The 0 is there only because the second
  // argument asks for the second derivative.
  EXPECT_EQ(Values(s), (std::vector<double>{-1, 0, 1}));
  // The range reaches 1 beyond the outer points -1 and 1. That is both the gap between neighbours
  // and half the whole span, so this case alone does not tell the two rules apart.
  EXPECT_DOUBLE_EQ(D(s.lower), -2);
  EXPECT_DOUBLE_EQ(D(s.upper), 2);
  EXPECT_FALSE(s.first.empty());
  EXPECT_FALSE(s.second.empty());
  EXPECT_EQ(GraphGetAutoView(), 1) << "finding the points changes no setting";
}

// Against sympy's real zeros of f', f'' and the denominators.
TEST_F(SummaryPointsTest, PointsAndRangeMatchTheOracle) {
  const auto cases = ReadSummaryOracle();
  // Guards the loop below, which would pass without checking anything if no cases were read.
  ASSERT_GE(cases.size(), 8u);
  GraphSetAutoView(1);
  for (const auto& c : cases) {
    SummaryPoints s;
    s.f = c.f;
    ASSERT_EQ(SummaryFindPoints(s, c.second), 0) << c.f;
    const std::vector<double> got = Values(s);
    // Must stop the test on a mismatch, because the loop indexes c.points by the size of got.
    ASSERT_EQ(got.size(), c.points.size()) << c.f << " " << s.points;
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.points[i], 1e-10) << c.f << " point " << i;
    EXPECT_NEAR(D(s.lower), c.lower, 1e-10) << c.f;
    EXPECT_NEAR(D(s.upper), c.upper, 1e-10) << c.f;
  }
}

TEST_F(SummaryPointsTest, WindowEndsBecomePointsWhereTheFunctionIsReal) {
  GraphSetAutoView(0);
  Window("-1", "1");
  SummaryPoints s;
  s.f = "x^2";
  ASSERT_EQ(SummaryFindPoints(s, false), 0);
  EXPECT_EQ(s.automatic, 0);
  // Only 0 is a zero of f' = 2x; -1 and 1 are the window ends, added because x^2 is real there.
  EXPECT_EQ(Values(s), (std::vector<double>{-1, 0, 1}));
}

// Setup flag 11 names a list for the x values: they are taken as they are,
// ascending, and the range is derived from them even under a fixed View
// Window.
TEST_F(SummaryPointsTest, PointsFromAList) {
  GraphSetAutoView(0);
  ASSERT_EQ(McsCreateList("system", "\xE4\x5D", 12, 3, 1), 0);
  // Stored out of order on purpose, so the ascending result below shows that the values get
  // sorted.
  const char* values[] = {"3", "-1", "1"};
  for (std::uint32_t i = 0; i < 3; ++i) {
    const BcdReal v = Real(values[i]);
    ASSERT_EQ(McsSetListElement("system", "\xE4\x5D", 12, i, 1, v.bytes), 0);
  }
  SysSetSetupFlag(11, 1);
  SummaryPoints s;
  s.f = "x^2";
  ASSERT_EQ(SummaryFindPoints(s, false), 0);
  EXPECT_EQ(s.automatic, 1);
  // 0, the zero of f' = 2x, is absent: nothing is added to the listed values.
  EXPECT_EQ(Values(s), (std::vector<double>{-1, 1, 3}));
  // The range goes 2 beyond the outer points, -1 - 2 = -3 and 3 + 2 = 5, although the automatic
  // view is off.
  EXPECT_DOUBLE_EQ(D(s.lower), -3);
  EXPECT_DOUBLE_EQ(D(s.upper), 5);
  // A list named in StupList that cannot be read.
  SysSetSetupFlag(11, 7);
  SysSetSetupFlag(12, 1);
  McsDeleteItem("system", "StupList");
  SummaryPoints t;
  t.f = "x^2";
  EXPECT_EQ(SummaryFindPoints(t, false), 4);
}

TEST_F(SummaryPointsTest, UnanalysableTextsGiveCantSolve) {
  GraphSetAutoView(1);
  // The last text is split in two literals because a hex escape takes every hex digit that
  // follows: written together, the a would become part of \x09.
  for (const char* f : {"piecewise(x<0,x,x^2)", "trigToExp(sin(x))", "x,1", "x:1", "(x", "x\xE0\x09" "a"}) {
    SummaryPoints s;
    s.f = f;
    EXPECT_EQ(SummaryFindPoints(s, false), 27) << f;
  }
}

// Commas count as separators only outside brackets, so max(x,1) and {1,2}[1] pass. The last text
// has equal numbers of opening and closing brackets but closes one before any is open, so
// comparing totals would not be enough.
TEST_F(SummaryPointsTest, OneExpressionCheck) {
  EXPECT_TRUE(SummaryIsOneExpression("max(x,1)+{1,2}[1]"));
  EXPECT_TRUE(SummaryIsOneExpression("sin(x)"));
  EXPECT_FALSE(SummaryIsOneExpression("x,1"));
  EXPECT_FALSE(SummaryIsOneExpression("x:y"));
  EXPECT_FALSE(SummaryIsOneExpression(""));
  EXPECT_FALSE(SummaryIsOneExpression("x)+(1"));
}

// cos has its zeros at (k + 1/2) pi: 29 of them in -47.5..43 and 28 in
// -47.5..42, with both window ends real.
TEST_F(SummaryPointsTest, MoreThanThirtyPointsGiveDimension) {
  GraphSetAutoView(0);
  Window("-47.5", "43");
  SummaryPoints s;
  s.f = "sin(x)";
  // 29 zeros and two window ends make 31 points, one too many. The narrower window below gives 28
  // + 2 = 30, the largest count accepted.
  EXPECT_EQ(SummaryFindPoints(s, false), 9);
  Window("-47.5", "42");
  SummaryPoints t;
  t.f = "sin(x)";
  ASSERT_EQ(SummaryFindPoints(t, false), 0);
  EXPECT_EQ(t.count, 30);
}

TEST_F(SummaryPointsTest, RealnessAndNarrowing) {
  EXPECT_EQ(SummaryIsRealAt("\xEE\x50(x)", "1"), 1);
  EXPECT_EQ(SummaryIsRealAt("\xEE\x50(x)", "-1"), 0);
  BcdReal end = Real("5");
  // The result is 1 when a real end was found, 0 when none was and -1 on a break. Plain bisection
  // of -3..3 would try 0, 1.5, 0.75, 1.125, 0.9375, 1.03125 and 0.984375, leaving 1.03125, which
  // is inside the bounds below.
  ASSERT_EQ(SummaryNarrowToReal("\xEE\x50(x-1)", Real("-3"), Real("3"), 0, &end), 1);
  // Seven halvings of 6 from the right: the last real midpoint is within
  // 6/128 of 1.
  EXPECT_GE(D(end), 1);
  EXPECT_LE(D(end), 1 + 6.0 / 64);
  BcdReal untouched = Real("5");
  EXPECT_EQ(SummaryNarrowToReal("\xEE\x50(x-10)", Real("-3"), Real("3"), 1, &untouched), 0);
  EXPECT_DOUBLE_EQ(D(untouched), 5);
  BcdReal x{};
  // 3 is the last slot tried, so this passes only if the search goes through all seven before
  // giving up.
  ASSERT_EQ(SummarySearchReal("\xEE\x50(x-3)", Real("-4"), Real("4"), &x), 1);
  EXPECT_DOUBLE_EQ(D(x), 3) << "the slots are tried coarse to fine: 0, -2, 2, -3, -1, 1, 3";
  EXPECT_EQ(SummarySearchReal("\xEE\x50(x-30)", Real("-4"), Real("4"), &x), 0);
}

// A break pending while f is tested for realness ends the analysis with 1
// instead of counting the point as real.
TEST_F(SummaryPointsTest, BreakDuringRealnessTestEndsWithBreak) {
  SysBusyClockStart();
  shell::SetEscapeDown(true);
  // Confirms that the break is seen before the calls below rely on it.
  ASSERT_EQ(ShellPollBreak(), 1);
  // The same call without a break gives 0, so -1 keeps "interrupted" apart from "not real".
  EXPECT_EQ(SummaryIsRealAt("\xEE\x50(x)", "-1"), -1);
  BcdReal end = Real("5");
  EXPECT_EQ(SummaryNarrowToReal("\xEE\x50(x)", Real("-3"), Real("3"), 0, &end), -1);
  EXPECT_DOUBLE_EQ(D(end), 5);
  BcdReal x{};
  EXPECT_EQ(SummarySearchReal("\xEE\x50(x)", Real("-3"), Real("3"), &x), -1);
  // Undoes the two calls at the top of the test, so the held key and the running clock do not
  // carry over.
  shell::SetEscapeDown(false);
  SysBusyClockStop();
}

TEST_F(SummaryPointsTest, AutomaticViewSetsTheWindowAndClearsTheSetting) {
  ASSERT_EQ(GraphStoreFunction(1, kPlotY, 0, "x^3-3x", 0, 1, nullptr), 0);
  GraphSetAutoView(1);
  ASSERT_EQ(SummaryAutoView(*view), 0);
  EXPECT_EQ(GraphGetAutoView(), 0);
  EXPECT_DOUBLE_EQ(D(GetView(kViewXMin)), -2);
  EXPECT_DOUBLE_EQ(D(GetView(kViewXMax)), 2);
  // The span of 4 is divided into 154 steps between columns.
  EXPECT_NEAR(D(GetView(kViewXDot)), 4.0 / 154, 1e-12);
  EXPECT_DOUBLE_EQ(D(GetView(kViewXScl)), 1) << "xdot 2.6E-2 leads with 2: 10^(e+2)";
  // Samples x = -2 + i * 4/154: y from -2 to 2, widened by a quarter of
  // the span in all.
  EXPECT_NEAR(D(GetView(kViewYMin)), -2.5, 1e-9);
  // The turning points x = -1 and 1 fall between samples (i = 38.5 and 115.5), but the end samples
  // x = -2 and 2 give y = -2 and 2 exactly. The span of 4 grows by 1, half of it on each side.
  EXPECT_NEAR(D(GetView(kViewYMax)), 2.5, 1e-9);
  EXPECT_NEAR(D(GetView(kViewYDot)), 5.0 / 76, 1e-12);
  EXPECT_DOUBLE_EQ(D(GetView(kViewYScl)), 1) << "ydot 6.6E-2 leads with 6";
  EXPECT_TRUE(owner->errors.empty());
}

TEST_F(SummaryPointsTest, AutomaticViewFailuresShowEightyFive) {
  GraphSetAutoView(1);
  EXPECT_EQ(SummaryAutoView(*view), 1) << "nothing selected";
  ASSERT_EQ(GraphStoreFunction(1, kPlotParam, 0, "cos(t)", 0, 1, nullptr), 0);
  EXPECT_EQ(SummaryAutoView(*view), 1) << "not a y= graph";
  ASSERT_EQ(GraphStoreFunction(1, kPlotY, 0, "5", 0, 1, nullptr), 0);
  EXPECT_EQ(SummaryAutoView(*view), 1) << "a constant has no point";
  // Each of the three failed calls adds one 85, so none of them fails silently or reports twice.
  EXPECT_EQ(owner->errors, (std::vector<int>{85, 85, 85}));
  EXPECT_EQ(GraphGetAutoView(), 1) << "the view window changes only on success";
}

TEST_F(SummaryPointsTest, RedrawUnderAutomaticViewDrawsInTheFoundWindow) {
  ASSERT_EQ(GraphStoreFunction(1, kPlotY, 0, "x^3-3x", 0, 1, nullptr), 0);
  GraphSetAutoView(1);
  // SummaryAutoView is not called here: the new XMin shows that drawing applies the automatic
  // window itself.
  ASSERT_EQ(view->DrawGraphFunctions(), 0);
  EXPECT_DOUBLE_EQ(D(GetView(kViewXMin)), -2);
  EXPECT_GT(LitCount(), 100);
}

}  // namespace
}  // namespace graphtest

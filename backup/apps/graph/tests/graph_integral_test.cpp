// The integral commands: values against mpmath, the shading between the
// bounds, the item that carries it, and the typed bounds' checks.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "backup/apps/graph/analysis/graph_integral.h"
#include "backup/apps/graph/tests/graph_view_fixture.h"
#include "backup/apps/graph/tests/integral_vector_row.h"
#include "backup/apps/graph/windows/graph_value_helpers.h"
#include "backup/memstore/text/calc_string.h"

namespace graphtest {
namespace {

// Converts display text to the token form that plot items and GraphIntegralValue are given here. A
// failed conversion is recorded with the text that caused it, but the test carries on with
// whatever was produced.
std::string Tokens(const std::string& display) {
  CalcString out;
  int status = 0;
  TokStringToTokenForm(out, CalcString(display.c_str()), &status);
  EXPECT_EQ(status, 0) << display;
  return out.Text();
}

// Prepare leaves one formula as item 0 and a solve state that looks as if both bounds had already
// been chosen, so tests can go straight to the value or the shading without sending keys.
class GraphIntegralTest : public GraphViewTest {
 protected:
  // y=f(x) on the stack, the state on it with the bounds given.
  GraphSolveState Prepare(const std::string& f, const char* lower, const char* upper, int command) {
    // The stack is emptied first because s.item = 0 has to mean the formula pushed next, even when
    // a test calls Prepare repeatedly.
    view->ClearItems();
    view->PushItem(GraphPlotItem::FromText(kItemY, Tokens(f).c_str(), 1, 0));
    GraphSolveState s;
    s.item = 0;
    // Runs before the bounds are assigned, so the given ones replace anything the start sets.
    // EXPECT is used because ASSERT cannot return from a non-void function.
    EXPECT_EQ(GraphIntegralStart(*view, s, command), 0);
    s.lower = Real(lower);
    s.upper = Real(upper);
    s.command = command == 3074 ? kVolumeUpper : kIntegralUpper;
    return s;
  }
  // Counts a column once however many of its rows are lit, so the result measures the width of the
  // shading and not its height.
  int OverlayColumnsLit() const {
    int n = 0;
    for (int c = 0; c < 160; ++c) {
      bool any = false;
      for (int r = 0; r < kGraphPictureRows; ++r) {
        if ((owner->picture.overlay[owner->picture.ByteOf(c, r)] & owner->picture.BitOf(c)) != 0) any = true;
      }
      n += any ? 1 : 0;
    }
    return n;
  }
};

TEST_F(GraphIntegralTest, ValuesMatchTheOracle) {
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR) + "/backup/apps/graph/tests/data/graph_integral_vectors.txt");
  std::string line;
  int cases = 0;
  // A vector file that cannot be opened gives no lines and no failures in this loop; the case
  // count at the end catches that.
  while (std::getline(in, line)) {
    const IntegralVectorRow row = ReadIntegralVectorRow(line);
    SetIntegralRowModes(row);
    GraphSolveState s = Prepare(row.f, row.lower.c_str(), row.upper.c_str(), row.kind == "volume" ? 3074 : 3069);
    BcdReal value{};
    std::string label;
    ASSERT_EQ(GraphIntegralValue(s, view->Item(0).text, &value, &label), 0) << line;
    // The tolerance is relative above 1 and absolute below: a truth of 250 allows 2.5e-7, a truth
    // of 0.01 allows 1e-9.
    EXPECT_NEAR(D(value), row.truth, 1e-9 * std::max(1.0, std::fabs(row.truth))) << line;
    // Only the part before '=' is compared. The literals are split because f and d are hex digits
    // and would otherwise be read as part of the preceding \x escape.
    EXPECT_EQ(label.substr(0, label.find('=')), row.kind == "volume" ? "\xEE\x04\xEE\x53" "f(x)\xED\xF2" "dx"
                                                                     : "\xEE\x53" "dx");
    ++cases;
  }
  EXPECT_EQ(cases, 23);
}

TEST_F(GraphIntegralTest, ShadingItemKeepsTheLargerBoundFirst) {
  const auto item = GraphPlotItem::IntegralItem("x", Real("1"), Real("-2"));
  EXPECT_EQ(item->flags, 0x168u);
  EXPECT_EQ(item->lineStyle, 9);
  EXPECT_EQ(item->kindWord, 0x105);
  EXPECT_DOUBLE_EQ(D(item->upperBound), 1);
  EXPECT_DOUBLE_EQ(D(item->lowerBound), -2);
}

// x from -7.7 to 7.7 over columns 1..155: 0.1 per column, x = 0 at 78.
TEST_F(GraphIntegralTest, ShadingCoversTheColumnsBetweenTheBoundsOnly) {
  GraphSolveState s = Prepare("x^2", "0", "1", 3069);
  ASSERT_EQ(view->Redraw(false), 0);
  // Cleared after the redraw, so that the columns counted below come from the shading alone.
  owner->picture.Clear();
  ASSERT_EQ(GraphShadeIntegral(*view, s), 0);
  EXPECT_EQ(view->ItemCount(), 1) << "the shading items are popped again";
  // Both end columns count: x = 1 lies 10 columns right of 78, and 88 - 78 + 1 = 11.
  EXPECT_EQ(OverlayColumnsLit(), 11) << "columns 78..88";
  for (int c : {77, 89}) {
    for (int r = 0; r < kGraphPictureRows; ++r) {
      EXPECT_EQ(owner->picture.overlay[owner->picture.ByteOf(c, r)] & owner->picture.BitOf(c), 0) << c << " " << r;
    }
  }
  // The user's order of the bounds does not change the shading.
  owner->picture.Clear();
  GraphSolveState reversed = Prepare("x^2", "1", "0", 3069);
  ASSERT_EQ(GraphShadeIntegral(*view, reversed), 0);
  EXPECT_EQ(OverlayColumnsLit(), 11);
}

// With the formula display on, the shaded graph's formula is in the edit
// line while the shading is drawn (Simul draws without naming each graph)
// and the line is empty once it is drawn.
TEST_F(GraphIntegralTest, TheShadedFormulaShowsWhileTheShadingIsDrawn) {
  struct EditLineWatch : PlainGraphOwner {
    void EchoPixel(int, int, bool) override {
      // Only the first pixel after watching is switched on takes the snapshot; later ones leave it
      // alone.
      if (watching && !seen) {
        seen = true;
        whileDrawing = editLine;
      }
    }
    bool watching = false;
    bool seen = false;
    std::string whileDrawing;
  };
  SysSetSetupFlag(13, 1);
  for (int simul : {0, 1}) {
    SysSetSetupFlag(21, simul);
    EditLineWatch watch;
    GraphView shaded(watch);
    shaded.PushItem(GraphPlotItem::FromText(kItemY, Tokens("x^2").c_str(), 1, 0));
    ASSERT_EQ(shaded.Redraw(false), 0);
    GraphSolveState s;
    s.item = 0;
    ASSERT_EQ(GraphIntegralStart(shaded, s, 3069), 0);
    s.lower = Real("0");
    s.upper = Real("1");
    s.command = kIntegralUpper;
    // Emptied and armed only after the redraw and the start, so text or pixels from those steps
    // cannot satisfy the checks.
    watch.editLine.clear();
    watch.watching = true;
    ASSERT_EQ(GraphShadeIntegral(shaded, s), 0);
    EXPECT_TRUE(watch.seen) << simul;
    EXPECT_EQ(watch.whileDrawing, "y=x^2") << simul;
    EXPECT_EQ(watch.editLine, "") << simul;
  }
}

TEST_F(GraphIntegralTest, VolumeShadesTheMirrorImageToo) {
  // A range symmetric about the axis, tall enough for x+1 = 3 at the upper bound and for its
  // mirror at -3.
  SetView(kViewYMin, "-3.8");
  SetView(kViewYMax, "3.8");
  GraphSolveState s = Prepare("x+1", "1", "2", 3074);
  ASSERT_EQ(view->Redraw(false), 0);
  owner->picture.Clear();
  ASSERT_EQ(GraphShadeIntegral(*view, s), 0);
  // Column 98 (x = 2): above the axis up to y = 3 and below down to -3.
  int above = 0;
  int below = 0;
  int axis = 0;
  view->YToRow(Real("0"), &axis);
  for (int r = 0; r < kGraphPictureRows; ++r) {
    if ((owner->picture.overlay[owner->picture.ByteOf(98, r)] & owner->picture.BitOf(98)) == 0) continue;
    // YToRow's result needs the pane's first row added to match overlay rows. The axis row itself
    // is counted on neither side.
    if (r < axis + kGraphHalfPaneFirstRow) ++above;
    if (r > axis + kGraphHalfPaneFirstRow) ++below;
  }
  // Without this minimum, an empty column would pass the equality check with 0 on both sides.
  EXPECT_GT(above, 25);
  EXPECT_EQ(above, below);
}

TEST_F(GraphIntegralTest, TypedBoundsOutsideTheViewOrWithoutAValueGiveDomain) {
  GraphSolveState s = Prepare("\xEE\x50(x)", "0", "1", 3069);
  EXPECT_EQ(GraphIntegralCheckBound(*view, s, Real("7.7")), 0);
  EXPECT_EQ(GraphIntegralCheckBound(*view, s, Real("7.8")), 16);
  EXPECT_EQ(GraphIntegralCheckBound(*view, s, Real("-7.8")), 16);
  // -1 is inside the view, so this refusal comes from the formula and not from the range check.
  EXPECT_EQ(GraphIntegralCheckBound(*view, s, Real("-1")), 16) << "no real value there";
}

TEST_F(GraphIntegralTest, CursorKeysAndExeChooseTheBounds) {
  view->PushItem(GraphPlotItem::FromText(kItemY, Tokens("x^2").c_str(), 1, 0));
  ASSERT_EQ(view->Redraw(false), 0);
  GraphSolveState s;
  ASSERT_EQ(GraphIntegralStart(*view, s, 3069), 0);
  EXPECT_EQ(s.command, kIntegralLower);
  EXPECT_EQ(s.column, 78);
  // Each 608 moves one column left: 78 - 5 = 73, which is x = -0.5.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(GraphIntegralKey(*view, s, 608), 0);
  EXPECT_EQ(GraphIntegralKey(*view, s, 13), 0);
  EXPECT_EQ(s.command, kIntegralUpper);
  EXPECT_EQ(s.savedColumn, 73);
  EXPECT_NEAR(D(s.lower), -0.5, 1e-12);
  // The upper bound stops at the right edge instead of scrolling.
  for (int i = 0; i < 90; ++i) EXPECT_EQ(GraphIntegralKey(*view, s, 609), 0);
  EXPECT_EQ(s.column, view->Right());
  EXPECT_DOUBLE_EQ(D(GetView(kViewXMax)), 7.7);
  EXPECT_EQ(GraphIntegralKey(*view, s, 13), kIntegralBoundsReady);
  EXPECT_NEAR(D(s.upper), 7.7, 1e-12);
  EXPECT_EQ(GraphIntegralKey(*view, s, 27), 2);
  EXPECT_TRUE(GraphIntegralStartsEntry('1'));
  EXPECT_TRUE(GraphIntegralStartsEntry('-'));
  EXPECT_FALSE(GraphIntegralStartsEntry(13));
  EXPECT_FALSE(GraphIntegralStartsEntry(609));
}

TEST_F(GraphIntegralTest, FormulaThatIsNotOneExpressionIsRefused) {
  // The state is prepared with a valid formula, so the error 2 can only come from the text passed
  // separately below.
  GraphSolveState s = Prepare("x", "0", "1", 3069);
  BcdReal value{};
  std::string label;
  EXPECT_EQ(GraphIntegralValue(s, Tokens("x,x"), &value, &label), 2);
}

}  // namespace
}  // namespace graphtest

// The Zoom commands that compute a new view at once, and the presets.
#include <gtest/gtest.h>

#include "backup/apps/graph/analysis/graph_zoom.h"

#include <vector>

#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/apps/graph/settings/view_window.h"
#include "backup/apps/graph/tests/graph_view_fixture.h"

namespace {

using graphtest::D;
using Zoom = graphtest::GraphViewTest;

TEST_F(Zoom, SquareKeepsTheStandardView) {
  Store(1, "x");
  ASSERT_EQ(view->DrawGraphFunctions(), 0);
  ASSERT_EQ(GraphZoomCommand(*view, 3041), 0);
  EXPECT_DOUBLE_EQ(D(GetView(kViewXMin)), -7.7);
  EXPECT_DOUBLE_EQ(D(GetView(kViewXMax)), 7.7);
  EXPECT_DOUBLE_EQ(D(GetView(kViewYMin)), -3.8);
}

TEST_F(Zoom, RoundKeepsACentreOfFiveDigits) {
  SetView(kViewXMax, "7.8");
  ASSERT_EQ(GraphZoomCommand(*view, 3042), 0);
  EXPECT_DOUBLE_EQ(D(GetView(kViewXMin)), 0.05 - 7.7);
  EXPECT_DOUBLE_EQ(D(GetView(kViewXMax)), 0.05 + 7.7);
}

TEST_F(Zoom, RoundCarriesIntoTheKeptDigits) {
  // Centre 1234.06 to five digits is 1234.1: the digit past the kept places
  // carries into them. The dot, 14.12 / 154, becomes 0.092.
  SetView(kViewXMin, "1227");
  SetView(kViewXMax, "1241.12");
  ASSERT_EQ(GraphZoomCommand(*view, 3042), 0);
  EXPECT_NEAR(D(GetView(kViewXMin)), 1234.1 - 0.092 * 77, 1e-9);
  EXPECT_NEAR(D(GetView(kViewXMax)), 1234.1 + 0.092 * 77, 1e-9);
}

TEST_F(Zoom, IntegerInTheTallWindow) {
  owner->tall = true;
  ASSERT_EQ(GraphZoomCommand(*view, 3043), 0);
  // Stored in the 76-row form: centre 0 with dot 1, so -38 .. 38; the
  // tall drawing shows -88 .. 88.
  EXPECT_DOUBLE_EQ(D(GetView(kViewYMin)), -38);
  EXPECT_DOUBLE_EQ(D(GetView(kViewXMin)), -77);
  EXPECT_DOUBLE_EQ(D(GetView(kViewXScl)), 10);
  ViewWindowRecord drawing{};
  ASSERT_EQ(view->LoadView(drawing, true), 0);
  EXPECT_DOUBLE_EQ(D(drawing.v[kViewYMax]), 88);
}

TEST_F(Zoom, AutoOnAConstantKeepsHalfTheOldHeight) {
  Store(1, "2");
  ASSERT_EQ(view->DrawGraphFunctions(), 0);
  ASSERT_EQ(GraphZoomCommand(*view, 3039), 0);
  EXPECT_DOUBLE_EQ(D(GetView(kViewYMin)), 2 - 3.8);
  EXPECT_DOUBLE_EQ(D(GetView(kViewYMax)), 2 + 3.8);
  EXPECT_DOUBLE_EQ(D(GetView(kViewXMin)), -7.7);
}

TEST_F(Zoom, QuickTrigByAngleUnitThenPrevious) {
  SysSetSetupFlag(2, 0);
  ASSERT_EQ(GraphZoomCommand(*view, 3046), 0);
  EXPECT_DOUBLE_EQ(D(GetView(kViewXMin)), -540);
  EXPECT_DOUBLE_EQ(D(GetView(kViewYMax)), 1.6);
  SysSetSetupFlag(2, 1);
  ASSERT_EQ(GraphZoomCommand(*view, 3046), 0);
  EXPECT_DOUBLE_EQ(D(GetView(kViewXMax)), 9.4247779607694);
  ASSERT_EQ(GraphZoomCommand(*view, 3044), 0);
  EXPECT_DOUBLE_EQ(D(GetView(kViewXMax)), 540);
}

TEST_F(Zoom, PresetsAndInitialRange) {
  ViewWindowRecord r{};
  GraphPresetView(r, 3049);
  EXPECT_DOUBLE_EQ(D(r.v[kViewYMax]), 66);
  EXPECT_DOUBLE_EQ(D(r.v[kViewYDot]), 1);
  GraphPresetView(r, 3052);  // not a preset: unchanged
  EXPECT_DOUBLE_EQ(D(r.v[kViewYMax]), 66);
  SysSetSetupFlag(2, 0);
  GraphInitialParamRange(r);
  EXPECT_DOUBLE_EQ(D(r.v[kViewTMax]), 360);
  EXPECT_DOUBLE_EQ(D(r.v[kViewTStep]), 3);
}

TEST_F(Zoom, OriginalAndPreviousWithNothingSavedDoNothing) {
  GraphForgetViews();
  SetView(kViewXMax, "3");
  EXPECT_EQ(GraphZoomCommand(*view, 3040), 0);
  EXPECT_EQ(GraphZoomCommand(*view, 3044), 0);
  EXPECT_DOUBLE_EQ(D(GetView(kViewXMax)), 3);
  EXPECT_TRUE(owner->errors.empty());
}

// A saved view the range test refuses (x range of width 0) gives 28 and
// leaves the view and the log-axis settings as they were, although the
// saved view carries other settings.
TEST_F(Zoom, ARefusedOriginalOrPreviousKeepsTheLogAxisSettings) {
  ViewWindowRecord flat{};
  GraphLoadViewWindow(flat);
  flat.v[kViewXMax] = flat.v[kViewXMin];
  for (const int command : {3040, 3044}) {
    GraphSetXLog(1);
    GraphSetYLog(1);
    if (command == 3040) {
      GraphSaveHomeView(flat, false, false);
    } else {
      GraphSavePreviousView(flat, false);
    }
    GraphSetXLog(0);
    GraphSetYLog(0);
    view->RefreshDisplayFlags();
    owner->errors.clear();
    EXPECT_EQ(GraphZoomCommand(*view, command), 1) << command;
    EXPECT_EQ(owner->errors, std::vector<int>{28}) << command;
    EXPECT_EQ(GraphGetXLog(), 0) << command;
    EXPECT_EQ(GraphGetYLog(), 0) << command;
    EXPECT_EQ(view->DisplayFlags() & (kShowXLog | kShowYLog), 0) << command;
    EXPECT_DOUBLE_EQ(D(GetView(kViewXMax)), 7.7) << command;
  }
}

}  // namespace

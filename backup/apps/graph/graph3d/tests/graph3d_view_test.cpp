// The check of the ten 3D view-window values.
#include <gtest/gtest.h>

#include "backup/apps/graph/graph3d/graph3d_view.h"
#include "backup/apps/graph/graph3d/tests/graph3d_fixture.h"
#include "backup/apps/graph/tests/graph_fixture.h"

namespace {

using graph3dtest::Real;
using Graph3DView_ = graph3dtest::Graph3DTest;

TEST_F(Graph3DView_, ResetViewIsTheDefaultCube) {
  Graph3DView view;
  ASSERT_EQ(Graph3DCheckView(ResetRecord(), &view), 0);
  EXPECT_EQ(view.xgrid, 25);
  EXPECT_EQ(view.ygrid, 25);
  EXPECT_EQ(view.theta, 20);
  EXPECT_EQ(view.phi, 70);
}

TEST_F(Graph3DView_, BadValuesGiveTheirCodesAndLeaveTheViewAlone) {
  struct Case {
    int slot;
    const char* text;
    int code;
  };
  const Case cases[] = {
      {kG3XGrid, "51", 84},      {kG3XGrid, "1", 84},      {kG3YGrid, "1.4", 84},    {kG3YGrid, "-7", 84},
      {kG3Phi, "181", 48},       {kG3Phi, "-1", 48},       {kG3Theta, "-180", 48},   {kG3Theta, "180.5", 48},
      {kG3XMax, "-3", 81},       {kG3ZMin, "4", 81},       {kG3YMax, "-3", 81},
  };
  for (const Case& c : cases) {
    View3DRecord r = ResetRecord();
    r.v[c.slot] = Real(c.text);
    Graph3DView view;
    // A marker no good view can hold; finding it afterwards shows that the failed check did not
    // write the grid count.
    view.xgrid = -1;
    EXPECT_EQ(Graph3DCheckView(r, &view), c.code) << c.slot << " " << c.text;
    EXPECT_EQ(view.xgrid, -1) << c.slot << " " << c.text;
  }
}

// These values are finite, so they get the range code 84 and not the 48 that infinity gets.
TEST_F(Graph3DView_, HugeValuesAreOutOfRange) {
  Graph3DView view;
  View3DRecord r = ResetRecord();
  r.v[kG3XMin] = graphtest::Sci("-1", 998);
  EXPECT_EQ(Graph3DCheckView(r, &view), 84);
  r = ResetRecord();
  r.v[kG3XGrid] = graphtest::Sci("1", 50);  // does not fit 32 bits
  EXPECT_EQ(Graph3DCheckView(r, &view), 84);
}

TEST_F(Graph3DView_, ValuesThatAreNotFiniteRealsGive48) {
  View3DRecord r = ResetRecord();
  BcdMakeUndefined(r.v[kG3ZMax]);
  Graph3DView view;
  EXPECT_EQ(Graph3DCheckView(r, &view), 48);
  r = ResetRecord();
  BcdMakePlusInfinity(r.v[kG3XMax]);
  EXPECT_EQ(Graph3DCheckView(r, &view), 48);
}

// Theta takes 180 although -180 is refused, and phi takes 0. Counts are rounded before they are
// used: 49.5 becomes 50, which is still accepted, while 51 is not.
TEST_F(Graph3DView_, EdgesOfTheRangesAreTakenAndCountsRounded) {
  View3DRecord r = ResetRecord();
  r.v[kG3Theta] = Real("180");
  r.v[kG3Phi] = Real("0");
  r.v[kG3XGrid] = Real("49.5");
  r.v[kG3YGrid] = Real("2");
  Graph3DView view;
  ASSERT_EQ(Graph3DCheckView(r, &view), 0);
  EXPECT_EQ(view.theta, 180);
  EXPECT_EQ(view.phi, 0);
  EXPECT_EQ(view.xgrid, 50);
  EXPECT_EQ(view.ygrid, 2);
}

}  // namespace

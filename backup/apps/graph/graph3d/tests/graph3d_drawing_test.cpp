// The drawing rules of the 3D picture and the grid's handling of points
// without a value, outside the z range, far outside it, of engine errors
// and of a break.
#include <gtest/gtest.h>

#include <vector>

#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/apps/graph/graph3d/graph3d_drawing.h"
#include "backup/apps/graph/graph3d/graph3d_surface.h"
#include "backup/apps/graph/graph3d/tests/graph3d_fixture.h"
#include "backup/apps/graph/tests/graph_fixture.h"

namespace {

using graph3dtest::Real;
using Graph3DDrawing = graph3dtest::Graph3DTest;

bool Lit(const std::uint8_t* picture, int column, int row) {
  return (picture[row * kGraphPictureRowBytes + column / 8] & (0x80 >> (column % 8))) != 0;
}

int LitCount(const std::uint8_t* picture) {
  int n = 0;
  for (int row = 0; row < kGraphPictureRows; ++row)
    for (int column = 0; column < 160; ++column) n += Lit(picture, column, row) ? 1 : 0;
  return n;
}

TEST_F(Graph3DDrawing, LineSetsItsEndButNotItsStartAndStaysInBounds) {
  struct Case {
    int c0, r0, c1, r1;
    int lit;  // pixels set inside the bounds
  };
  const Case cases[] = {
      {10, 10, 20, 10, 10},   // along columns
      {10, 10, 10, 30, 20},   // along rows
      {20, 20, 10, 15, 10},   // backwards, shallow
      {0, 5, 3, 5, 3},        // column 0 is outside the bounds
      {150, 0, 170, 0, 5},    // 156..170 clipped
      {10, 10, 10, 10, 0},    // a point
  };
  for (const Case& c : cases) {
    std::uint8_t picture[kGraphPictureBytes] = {};
    Graph3DDrawLine(picture, c.c0, c.r0, c.c1, c.r1);
    EXPECT_EQ(LitCount(picture), c.lit) << c.c0 << "," << c.r0 << " " << c.c1 << "," << c.r1;
    if (c.lit > 0 && c.c1 <= kGraph3DRight) {
      EXPECT_TRUE(Lit(picture, c.c1, c.r1));
    }
    if (c.c0 >= kGraph3DLeft) {
      EXPECT_FALSE(Lit(picture, c.c0, c.r0));
    }
  }
}

TEST_F(Graph3DDrawing, LinesWithAnEndFarOutsideAreDropped) {
  std::uint8_t picture[kGraphPictureBytes] = {};
  Graph3DDrawLine(picture, 10, 10, 176, 10);
  Graph3DDrawLine(picture, 10, 10, 10, -21);
  Graph3DDrawLine(picture, -20, 10, 10, 10);
  Graph3DDrawLine(picture, 10, 197, 10, 10);
  EXPECT_EQ(LitCount(picture), 0);
  Graph3DDrawLine(picture, 10, 10, 175, 10);
  EXPECT_EQ(LitCount(picture), 145);  // columns 11..155
}

TEST_F(Graph3DDrawing, ScalingSaturatesFarOutsideTheView) {
  const BcdReal centre = Real("0");
  const BcdReal unit = Real("0.00146484375");  // 6 / 4096
  EXPECT_EQ(Graph3DScale(Real("3"), centre, unit), 2048);
  EXPECT_EQ(Graph3DScale(Real("-3"), centre, unit), -2048);
  EXPECT_EQ(Graph3DScale(Real("1000"), centre, unit), 32767);
  EXPECT_EQ(Graph3DScale(graphtest::Sci("-1", 90), centre, unit), -32768);
}

// A 3 x 3 grid over -1..1 whose z values come from a table.
struct TableEvaluator {
  std::vector<BcdReal> values;
  std::size_t next = 0;
  int errorAt = -1;
  int operator()(const BcdReal&, const BcdReal&, BcdReal* z) {
    if (static_cast<int>(next) == errorAt) return 5;
    *z = values[next++ % values.size()];
    return 0;
  }
};

Graph3DView SmallView() {
  Graph3DView v;
  v.xmin = v.ymin = v.zmin = Real("-1");
  v.xmax = v.ymax = v.zmax = Real("1");
  v.xgrid = v.ygrid = 3;
  v.theta = -90;
  v.phi = 0;
  return v;
}

TEST_F(Graph3DDrawing, HiddenPointsAreNeitherDrawnNorJoined) {
  BcdReal undefined{};
  BcdMakeUndefined(undefined);
  TableEvaluator e;
  // Point (1, 1), the centre, has no value; (2, 2) lies above zmax and far
  // outside; the others lie on z = 0.
  e.values = {Real("0"), Real("0"), Real("0"), Real("0"), undefined, Real("0"), Real("0"), Real("0"),
              graphtest::Sci("5", 60)};
  Graph3DSurface s;
  ASSERT_EQ(Graph3DComputeGrid(SmallView(), std::ref(e), &s), 0);
  EXPECT_EQ(s.At(1, 1).hidden, 1);
  EXPECT_EQ(s.At(2, 2).hidden, 1);
  EXPECT_EQ(s.At(2, 2).z, 32767);
  EXPECT_EQ(s.At(0, 0).hidden, 0);
  GraphPicture picture;
  Graph3DDrawSurface(picture, s, -90, 0, 16, 0);
  // View-z: x to the right and y upward around (77, 90).
  EXPECT_TRUE(Lit(picture.main, s.At(0, 1).column, s.At(0, 1).row));
  EXPECT_FALSE(Lit(picture.main, s.At(1, 1).column, s.At(1, 1).row));
  EXPECT_FALSE(Lit(picture.main, s.At(2, 2).column, s.At(2, 2).row));
  EXPECT_LT(s.At(0, 0).column, s.At(2, 0).column);
  EXPECT_GT(s.At(0, 0).row, s.At(0, 2).row);
}

TEST_F(Graph3DDrawing, AnEngineErrorEndsTheGridEmpty) {
  TableEvaluator e;
  e.values = {Real("0")};
  e.errorAt = 4;
  Graph3DSurface s;
  EXPECT_EQ(Graph3DComputeGrid(SmallView(), std::ref(e), &s), 5);
  EXPECT_TRUE(s.points.empty());
}

TEST_F(Graph3DDrawing, FrameStylesDrawBoxAxesOrNothing) {
  Graph3DSurface empty;
  GraphPicture none;
  GraphPicture axes;
  GraphPicture box;
  const Graph3DNamePositions n0 = Graph3DDrawSurface(none, empty, 20, 70, 16, 0);
  const Graph3DNamePositions n1 = Graph3DDrawSurface(axes, empty, 20, 70, 16, 1);
  Graph3DDrawSurface(box, empty, 20, 70, 16, 2);
  EXPECT_EQ(LitCount(none.main), 0);
  EXPECT_GT(LitCount(axes.main), 0);
  EXPECT_GT(LitCount(box.main), LitCount(axes.main));
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(n0.at[k].column, n1.at[k].column);
    EXPECT_EQ(n0.at[k].row, n1.at[k].row);
  }
  // Axes end at the names: the z axis runs straight up from the centre.
  EXPECT_TRUE(Lit(axes.main, static_cast<int>(n1.at[2].column), static_cast<int>(n1.at[2].row)));
  EXPECT_EQ(n1.at[2].column, 77);
  EXPECT_LT(n1.at[2].row, 90);
}

TEST_F(Graph3DDrawing, FlatZeroSurfaceIsDrawnThroughTheCentre) {
  Graph3DView view;
  ASSERT_EQ(Graph3DCheckView(ResetRecord(), &view), 0);
  Graph3DFunction f("0");
  ASSERT_EQ(f.CompileError(), 0);
  Graph3DSurface s;
  ASSERT_EQ(Graph3DComputeGrid(view, f.AsEvaluator(), &s), 0);
  for (const Graph3DPoint& p : s.points) {
    EXPECT_EQ(p.z, 0);
    EXPECT_EQ(p.hidden, 0);
  }
}

}  // namespace

// The 3D window's view state: zoom steps, turning with wrap-around, the
// stored form of the angles and the rotation on the jump clock.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/apps/graph/graph3d/graph3d_drawing.h"
#include "backup/apps/graph/graph3d/graph3d_view_state.h"
#include "backup/apps/graph/graph3d/tests/graph3d_fixture.h"
#include "backup/memstore/system/busy_clock.h"
#include "backup/shell/shell_break.h"
#include "testing/jump_clock.h"

namespace {

using Graph3DState = graph3dtest::Graph3DTest;

// Zoom starts at 16 and ZoomIn takes off 2, so the sixth step reaches 4 and the remaining four
// leave it there.
TEST_F(Graph3DState, ZoomStepsStopAtFourAndThirtyTwo) {
  Graph3DViewState s;
  std::vector<int> seen;
  for (int k = 0; k < 10; ++k) {
    s.ZoomIn();
    seen.push_back(s.zoom);
  }
  EXPECT_EQ(seen, (std::vector<int>{14, 12, 10, 8, 6, 4, 4, 4, 4, 4}));
  s.zoom = 16;
  // Eight steps of 2 lead from 16 to 32; the other four must change nothing.
  for (int k = 0; k < 12; ++k) s.ZoomOut();
  EXPECT_EQ(s.zoom, 32);
}

// A turn is 10 degrees: 606 and 607 raise and lower phi, 608 and 609 theta. Phi wraps at 360, so
// 350 goes to 0 and 0 back to 350. Theta keeps 180 but not -180: 180 + 10 = 190 becomes -170, and
// -170 - 10 becomes 180. Key 42 turns nothing, so Turn returns false.
TEST_F(Graph3DState, TurningWrapsBothAngles) {
  struct Case {
    int theta, phi, key, wantTheta, wantPhi;
  };
  const Case cases[] = {
      {20, 350, 606, 20, 0},    {20, 0, 607, 20, 350},  {180, 70, 608, -170, 70},
      {-170, 70, 609, 180, 70}, {20, 70, 609, 10, 70},  {20, 70, 42, 20, 70},
  };
  for (const Case& c : cases) {
    Graph3DViewState s;
    s.theta = c.theta;
    s.phi = c.phi;
    EXPECT_EQ(s.Turn(c.key), c.key != 42);
    EXPECT_EQ(s.theta, c.wantTheta) << c.theta << " " << c.phi << " " << c.key;
    EXPECT_EQ(s.phi, c.wantPhi) << c.theta << " " << c.phi << " " << c.key;
  }
}

// A phi above 180 is stored as 360 - phi with theta turned by 180. For 30, 200 that gives phi 160
// and theta 210, which wraps to -150. A phi of exactly 180 is stored unchanged.
TEST_F(Graph3DState, AnglesAreStoredWithPhiWithinHalfATurn) {
  struct Case {
    int theta, phi, wantTheta, wantPhi;
  };
  const Case cases[] = {{30, 200, -150, 160}, {-40, 350, 140, 10}, {0, 181, 180, 179}, {25, 180, 25, 180}};
  for (const Case& c : cases) {
    Graph3DViewState s;
    s.theta = c.theta;
    s.phi = c.phi;
    s.StoreAngles();
    // Read after StoreAngles, as the record has to show the stored angles: theta in slot 8, phi in
    // slot 9.
    const View3DRecord r = ResetRecord();
    std::int32_t t = 0;
    std::int32_t p = 0;
    ASSERT_EQ(BcdToInt32(r.v[8], t), 0);
    ASSERT_EQ(BcdToInt32(r.v[9], p), 0);
    EXPECT_EQ(t, c.wantTheta) << c.theta << " " << c.phi;
    EXPECT_EQ(p, c.wantPhi) << c.theta << " " << c.phi;
  }
}

TEST_F(Graph3DState, ViewCommandsAndViewInit) {
  Graph3DViewState s;
  s.theta = 45;
  s.phi = 30;
  // LookAlong must leave this remembered pair alone, since ViewInit takes 45 and 30 from it after
  // three looks and also puts the zoom back to 16.
  s.RememberAngles();
  s.LookAlong(3054);
  EXPECT_EQ(s.theta, -90);
  EXPECT_EQ(s.phi, 0);
  s.LookAlong(3052);
  EXPECT_EQ(s.theta, 0);
  EXPECT_EQ(s.phi, 90);
  s.LookAlong(3053);
  EXPECT_EQ(s.theta, 90);
  s.zoom = 6;
  s.ViewInit();
  EXPECT_EQ(s.theta, 45);
  EXPECT_EQ(s.phi, 30);
  EXPECT_EQ(s.zoom, 16);
}

// Command 3055 lowers theta by 10 a step. 599 steps make 5990 degrees, which is 16 full turns and
// 230 more, so theta goes from 20 to -210, which wraps to 150.
TEST_F(Graph3DState, RotationStopsAfterThirtySecondsOfTheClock) {
  testsupport::JumpClock clock;
  platform::ScopedClock scoped(clock);
  Graph3DView view;
  ASSERT_EQ(Graph3DCheckView(ResetRecord(), &view), 0);
  Graph3DFunction f("x^2-y^2");
  Graph3DSurface surface;
  ASSERT_EQ(Graph3DComputeGrid(view, f.AsEvaluator(), &surface), 0);
  Graph3DViewState s;
  GraphPicture shown;
  int draws = 0;
  const int steps = Graph3DRotate(s, 3055, [&] {
    // Each frame starts from a cleared picture, so that the last one can match a single drawing
    // made on a fresh picture below.
    Graph3DClearPicture(shown);
    Graph3DDrawSurface(shown, surface, s.theta, s.phi, s.zoom, 0);
    ++draws;
  });
  EXPECT_EQ(steps, 599);
  EXPECT_EQ(draws, 599);
  EXPECT_EQ(clock.NowMs(), 5000u + 30000u);
  EXPECT_EQ(s.theta, 150);
  // The final angle must be in the stored view window too, not just in the state.
  const View3DRecord stored = ResetRecord();
  std::int32_t t = 0;
  ASSERT_EQ(BcdToInt32(stored.v[8], t), 0);
  EXPECT_EQ(t, 150);
  GraphPicture direct;
  Graph3DDrawSurface(direct, surface, 150, 70, 16, 0);
  EXPECT_EQ(std::memcmp(direct.main, shown.main, sizeof direct.main), 0);
  // A command that is no rotation takes no steps.
  EXPECT_EQ(Graph3DRotate(s, 3101, [] {}), 0);
}

// Outside a busy period (as after the message loop took the command) the
// break key still stops the turning at once.
TEST_F(Graph3DState, TheBreakKeyStopsTheRotation) {
  testsupport::JumpClock clock;
  platform::ScopedClock scoped(clock);
  SysBusyClockStop();
  // The key is down before the rotation begins, so it has to end before its first step: nothing is
  // drawn, theta stays 20 and the clock stays at its start of 5000.
  shell::SetEscapeDown(true);
  Graph3DViewState s;
  int draws = 0;
  const int steps = Graph3DRotate(s, 3056, [&] { ++draws; });
  // The key state lives outside this test's objects, so it is released by hand.
  shell::SetEscapeDown(false);
  EXPECT_EQ(steps, 0);
  EXPECT_EQ(draws, 0);
  EXPECT_EQ(s.theta, 20);
  EXPECT_EQ(clock.NowMs(), 5000u);
}

}  // namespace

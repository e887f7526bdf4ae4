#include "backup/memstore/system/busy_clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/manual_clock.h"

namespace {

// 2024-01-01 00:00:00 UTC.
constexpr std::int64_t kNewYearUtcMs = 1704067200000;

class BusyClockTest : public ::testing::Test {
 protected:
  BusyClockTest() : clock_(0, kNewYearUtcMs), installed_(clock_) {}
  void SetUp() override { SysBusyClockStop(); }
  void TearDown() override { SysBusyClockStop(); }

  // The phase can only be read back by starting a running clock.
  int phase() { return memstore::BusyClockRunning() ? SysBusyClockStart() : 0; }

  platform::ManualClock clock_;
  platform::ScopedClock installed_;
};

TEST_F(BusyClockTest, NestedStartDoesNotRestartAndOneStopEnds) {
  EXPECT_EQ(SysBusyClockStart(), 0);
  EXPECT_TRUE(memstore::BusyClockRunning());
  EXPECT_EQ(SysBusyClockStart(), 1);
  EXPECT_EQ(SysBusyClockStop(), 1);
  EXPECT_FALSE(memstore::BusyClockRunning());
  EXPECT_EQ(SysBusyClockStop(), 0);
}

TEST_F(BusyClockTest, StartAndStopClearPendingBreakAndStopClearsHold) {
  memstore::SetBreakPending();
  SysBusyClockStart();
  EXPECT_FALSE(memstore::BreakPending()) << "a fresh busy period starts without a break";

  memstore::SetBreakPending();
  SysBusyClockStart();
  EXPECT_TRUE(memstore::BreakPending()) << "a nested start changes nothing";

  SysHoldBreak(1);
  EXPECT_TRUE(memstore::BreakHeld());
  SysBusyClockStop();
  EXPECT_FALSE(memstore::BreakPending());
  EXPECT_FALSE(memstore::BreakHeld());

  // Stopping a stopped clock still releases the hold.
  SysHoldBreak(1);
  EXPECT_EQ(SysBusyClockStop(), 0);
  EXPECT_FALSE(memstore::BreakHeld());

  SysHoldBreak(1);
  SysHoldBreak(0);
  EXPECT_FALSE(memstore::BreakHeld());
}

TEST_F(BusyClockTest, TickReportsSecondAndMinuteChangesAndFlipsPhase) {
  struct Row {
    std::uint64_t advanceMs;
    int flag;
    int result;
    int phaseAfter;
  };
  // Starts at 00:00:00 with the first sample taken by the start.
  const std::vector<Row> rows = {
      {0, 1, 0, 1},          // same second
      {999, 1, 0, 1},        // 00:00:00.999
      {1, 1, 1, 2},          // 00:00:01
      {1000, 1, 1, 1},       // 00:00:02
      {59000, 1, 3, 2},      // 00:01:01: second and minute changed
      {60000, 1, 2, 2},      // 00:02:01: only the minute
      {5000, 0, 0, 2},       // 00:02:06 remembered, nothing reported
      {0, 1, 0, 2},          // nothing changed since
      {3600000, 1, 0, 2},    // 01:02:06: same second and minute an hour later
  };
  ASSERT_EQ(SysBusyClockStart(), 0);
  int step = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE("row " + std::to_string(step++));
    clock_.Advance(row.advanceMs);
    EXPECT_EQ(SysBusyClockTick(row.flag), row.result);
    EXPECT_EQ(phase(), row.phaseAfter);
  }
}

TEST_F(BusyClockTest, StoppedClockReportsNothingButCountsSamples) {
  const std::uint32_t before = SysBusyClockTicks();
  clock_.Advance(61000);
  EXPECT_EQ(SysBusyClockTick(1), 0);
  EXPECT_EQ(SysBusyClockTick(0), 0);
  SysBusyClockStart();  // takes one sample
  EXPECT_EQ(SysBusyClockTicks(), before + 3);
}

TEST_F(BusyClockTest, StartRemembersTheTimeSoFirstTickOfAPeriodIsQuiet) {
  // A stale remembered time from an earlier period must not report a change.
  SysBusyClockStart();
  SysBusyClockStop();
  clock_.Advance(125000);
  SysBusyClockStart();
  EXPECT_EQ(SysBusyClockTick(1), 0);
}

}  // namespace

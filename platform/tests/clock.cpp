/*
 * Checks tick arithmetic, calendar conversion and clocks that can be swapped under the free
 * functions. The tests with sleeping threads first wait until each sleeper is registered with the
 * ManualClock and only then move it, so minutes pass without real waiting. ScopedClock installs a
 * clock for one scope and puts the previous one back.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/manual_clock.h"

namespace platform {
namespace {

// The difference is taken modulo 2^28. In the second case the start lies 100 ticks before the
// wrap, so 150 ticks end 50 past it; a step one tick backwards reads as nearly a full round, not
// as -1.
TEST(TicksElapsedMod28, CountsAcrossTheWrapOfThe28BitCounter) {
  struct Case {
    std::uint32_t start, now, expected;
  } cases[] = {
      {0, 100, 100},
      {0x0FFFFF9Cu, 0x0FFFFF9Cu + 150, 150},             // crosses 2^28
      {0x0FFFFFF0u, 0x00000010u, 0x20},                   // 32-bit wrap too
      {0x10000005u, 0x20000010u, 0x0B},                   // high bits ignored
      {0x7FFFFFFFu, 0x7FFFFFFFu, 0},
      {0x00000010u, 0x0000000Fu, 0x0FFFFFFFu},            // one tick backwards
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << std::hex << "start " << c.start << " now " << c.now);
    EXPECT_EQ(TicksElapsedMod28(c.start, c.now), c.expected);
  }
}

// Weekdays count from Sunday as 0, so 1 January 1970, a Thursday, is 4. The instant -1 must round
// down to the previous second with 999 ms; plain truncating division would leave a negative
// remainder.
TEST(UtcFromMs, BreaksDownKnownInstants) {
  struct Case {
    std::int64_t ms;
    UtcTime expected;
  } cases[] = {
      {0, {1970, 1, 1, 0, 0, 0, 0, 4}},
      {-1, {1969, 12, 31, 23, 59, 59, 999, 3}},
      {951782400000, {2000, 2, 29, 0, 0, 0, 0, 2}},
      {1704067200123, {2024, 1, 1, 0, 0, 0, 123, 1}},
      {4102444799999, {2099, 12, 31, 23, 59, 59, 999, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ms);
    const UtcTime t = UtcFromMs(c.ms);
    EXPECT_EQ(t.year, c.expected.year);
    EXPECT_EQ(t.month, c.expected.month);
    EXPECT_EQ(t.day, c.expected.day);
    EXPECT_EQ(t.hour, c.expected.hour);
    EXPECT_EQ(t.minute, c.expected.minute);
    EXPECT_EQ(t.second, c.expected.second);
    EXPECT_EQ(t.millisecond, c.expected.millisecond);
    EXPECT_EQ(t.weekday, c.expected.weekday);
  }
}

TEST(ManualClock, MovesOnlyWhenAdvancedAndDrivesTheFreeFunctions) {
  ManualClock clock(0xFFFFFF00u, 1704067200000);
  ScopedClock use(clock);
  EXPECT_EQ(&CurrentClock(), &clock);
  EXPECT_EQ(TickCountMs(), 0xFFFFFF00u);
  // The clock starts 0x100 ms before the 32-bit wrap, so 0x180 ms more leave 0x80 in the low 32
  // bits while NowMs keeps the carry.
  clock.Advance(0x180);
  EXPECT_EQ(clock.NowMs(), 0x100000080u);
  EXPECT_EQ(TickCountMs(), 0x80u);  // the 32-bit counter wraps like the original
  EXPECT_EQ(UtcNow().second, 0);
  // UTC then stands 384 + 61000 = 61384 ms past midnight: 1 minute, 1 second, 384 ms.
  clock.Advance(61000);
  const UtcTime t = UtcNow();
  EXPECT_EQ(t.minute, 1);
  EXPECT_EQ(t.second, 1);
  EXPECT_EQ(t.millisecond, 384);
  clock.SetUtcMs(951782400000);
  EXPECT_EQ(UtcNow().day, 29);
  EXPECT_EQ(clock.NowMs(), 0x100000080u + 61000);  // ticks unaffected
}

TEST(ManualClock, ScopedClockPutsThePreviousClockBack) {
  Clock& before = CurrentClock();
  {
    ManualClock outer;
    ScopedClock useOuter(outer);
    {
      ManualClock inner;
      ScopedClock useInner(inner);
      EXPECT_EQ(&CurrentClock(), &inner);
    }
    EXPECT_EQ(&CurrentClock(), &outer);
  }
  EXPECT_EQ(&CurrentClock(), &before);
  EXPECT_EQ(&CurrentClock(), &RealClockInstance());
}

TEST(ManualClock, ALongSleepEndsExactlyWhenTheClockPassesItsDeadline) {
  ManualClock clock(1000);
  ScopedClock use(clock);
  std::atomic<bool> woke{false};
  std::thread sleeper([&] {
    SleepMs(180000);
    woke = true;
  });
  // Advancing before the sleeper has registered would shift its deadline, which is 1000 + 180000.
  ASSERT_TRUE(clock.WaitForTimedWaits(1, 5000));
  EXPECT_EQ(clock.NextDeadline(), 181000u);
  clock.Advance(179999);
  // Gives a sleeper that was woken one tick early real time to show itself.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(woke);
  EXPECT_EQ(clock.TimedWaits(), 1u);
  clock.Advance(1);
  sleeper.join();
  EXPECT_TRUE(woke);
  EXPECT_EQ(clock.TimedWaits(), 0u);
}

TEST(ManualClock, AdvanceToNextDeadlineEndsTheEarliestWaitFirst) {
  ManualClock clock;
  ScopedClock use(clock);
  std::atomic<int> order{0};
  std::atomic<int> shortDone{0}, longDone{0};
  std::thread shortWait([&] {
    SleepMs(30000);
    shortDone = ++order;
  });
  std::thread longWait([&] {
    SleepMs(150000);
    longDone = ++order;
  });
  ASSERT_TRUE(clock.WaitForTimedWaits(2, 5000));
  EXPECT_TRUE(clock.AdvanceToNextDeadline());
  // Joining here lets the first sleeper take its number before the second is released; otherwise
  // the order could vary.
  shortWait.join();
  EXPECT_EQ(clock.NowMs(), 30000u);
  EXPECT_EQ(shortDone, 1);
  ASSERT_TRUE(clock.WaitForTimedWaits(1, 5000));
  EXPECT_TRUE(clock.AdvanceToNextDeadline());
  longWait.join();
  EXPECT_EQ(clock.NowMs(), 150000u);
  EXPECT_EQ(longDone, 2);
  EXPECT_FALSE(clock.AdvanceToNextDeadline());  // nobody waits any more
}

TEST(RealClock, SleepLastsAtLeastItsTime) {
  Clock& real = RealClockInstance();
  const std::uint64_t start = real.NowMs();
  real.SleepMs(20);
  EXPECT_GE(real.NowMs() - start, 20u);
  // An endless wait maps to a marker of its own rather than to now plus a number.
  EXPECT_EQ(DeadlineAfterMs(kInfinite), kNoDeadline);
}

}  // namespace
}  // namespace platform

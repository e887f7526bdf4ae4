// The kit's platform side: the tick clock and the timer that ticks the
// queue from the calculator thread's pump.
#include "backup/widgets/gui_platform.h"

#include <gtest/gtest.h>

#include "backup/shell/shell_pump.h"
#include "backup/widgets/tests/kit_fixture.h"
#include "platform/clock.h"
#include "platform/manual_clock.h"

namespace {

using kittest::KitTest;

std::uint32_t fixedTicks = 0;
// Stands still between reads, so the count can be compared exactly.
std::uint32_t FixedTicks() { return fixedTicks; }

TEST(GuiPlatform, TheTickClockIsTheProcessClockUnlessASourceIsSet) {
  platform::ManualClock clock;
  platform::Clock* previous = platform::SetCurrentClock(&clock);
  // Only the difference is checked, so the test does not depend on where the manual clock starts.
  const std::uint32_t start = GuiTickCount();
  clock.Advance(120);
  EXPECT_EQ(GuiTickCount() - start, 120u);
  fixedTicks = 7;
  GuiSetTickSource(&FixedTicks);
  EXPECT_EQ(GuiTickCount(), 7u);
  GuiSetTickSource(nullptr);
  platform::SetCurrentClock(previous);
}

TEST_F(KitTest, ThePlatformTimerTicksTheQueueEveryPeriod) {
  platform::ManualClock clock;
  platform::Clock* previous = platform::SetCurrentClock(&clock);
  {
    GuiTickTimer timer;
    ASSERT_TRUE(timer.Running());
    Widget w(0, 0);
    // Code 4 with a period of 2 ticks: nothing is pending after the first tick, and one kTimer
    // message with code 4 comes after the second.
    queue->SetTimer(&w, 4, 2, 0);
    clock.Advance(kGuiTickPeriodMs);
    ShellPumpPending();
    EXPECT_EQ(timer.Ticks(), 1u);
    EXPECT_EQ(queue->PendingCount(), 0);
    clock.Advance(kGuiTickPeriodMs);
    ShellPumpPending();
    EXPECT_EQ(timer.Ticks(), 2u);
    auto fired = Drain();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].type, GuiMessage::kTimer);
    EXPECT_EQ(fired[0].code, 4);
  }
  clock.Advance(kGuiTickPeriodMs);  // stopped with the timer object
  ShellPumpPending();
  EXPECT_EQ(queue->PendingCount(), 0);
  // The manual clock is a local, so the previous clock must be put back before it goes out of
  // scope.
  platform::SetCurrentClock(previous);
}

}  // namespace

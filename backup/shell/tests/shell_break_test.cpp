// The break check and the message pump of the calculator thread.
#include <gtest/gtest.h>

#include <csignal>
#include <vector>

#include "backup/algebra/kernel/engine/engine.h"
#include "backup/shell/shell_break.h"
#include "backup/shell/shell_keys.h"
#include "backup/shell/shell_pump.h"
#include "backup/memstore/system/busy_clock.h"
#include "backup/core/core_startup.h"
#include "platform/message_queue.h"
#include "platform/window.h"

namespace {

// Lies below the key message range, which starts at kMsgFirstUser + 0x80, so dropping typed-ahead
// keys leaves it in the queue.
constexpr std::uint32_t kWork = platform::kMsgFirstUser + 1;

// Global because the push hook is a plain function pointer and cannot carry the fixture.
std::vector<std::uint16_t> pushed;
void RecordPush(std::uint16_t type) { pushed.push_back(type); }

// Every test starts with an empty queue, pumping enabled, no busy period,
// Escape up and the plain key queries.
class BreakCheck : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override {
    // The window's handler captures this, so the window has to go before the fixture does.
    if (window_ != platform::kNoWindow) platform::RemoveWindow(window_);
    Reset();
  }

  static void Reset() {
    platform::Message m;
    while (platform::PeekQueue(m, true)) {
    }
    ShellSetPumpEnabled(1);
    SysBusyClockStop();
    shell::SetEscapeDown(false);
    shell::SetKeyQuery(nullptr);
    shell::SetGuiMessagePush(&RecordPush);
    pushed.clear();
    // Takes an interrupt left over from an earlier test. The loop ends only because Escape is
    // already up and the stub key query is back; with either still set it would spin forever.
    while (ShellEscapePressed() != 0) {
    }
  }

  platform::WindowHandle Window() {
    window_ = platform::OpenWindow([this](const platform::Message& m) -> std::intptr_t {
      if (m.code != platform::kMsgRemove) {
        handled_.push_back(m.code);
        pumpingSeen_.push_back(ShellIsPumping());
      }
      return 0;
    });
    return window_;
  }

  platform::WindowHandle window_ = platform::kNoWindow;
  std::vector<std::uint32_t> handled_;
  std::vector<int> pumpingSeen_;
};

TEST_F(BreakCheck, OutsideABusyPeriodNothingBreaksAndNothingIsPumped) {
  platform::PostToWindow(Window(), kWork);
  shell::SetEscapeDown(true);
  EXPECT_EQ(ShellPollBreak(), 0);
  EXPECT_TRUE(handled_.empty());
}

TEST_F(BreakCheck, WaitingMessagesArePumpedDuringABusyPeriod) {
  const platform::WindowHandle w = Window();
  for (int k = 0; k < 3; ++k) platform::PostToWindow(w, kWork + k);
  SysBusyClockStart();
  EXPECT_EQ(ShellPollBreak(), 0);
  EXPECT_EQ(handled_, (std::vector<std::uint32_t>{kWork, kWork + 1, kWork + 2}));
  EXPECT_EQ(platform::QueuedMessageCount(), 0u);
}

TEST_F(BreakCheck, EscapeBreaksAndTheBreakSticksUntilTheBusyClockMoves) {
  SysBusyClockStart();
  shell::SetEscapeDown(true);
  EXPECT_EQ(ShellPollBreak(), 1);
  EXPECT_TRUE(memstore::BreakPending());
  shell::SetEscapeDown(false);
  // Escape is up here; the 1 comes from the pending break that the first poll recorded, through
  // the last line of ShellPollBreak.
  EXPECT_EQ(ShellPollBreak(), 1);
  EXPECT_EQ(ShellPollBreak(), 1);
  SysBusyClockStop();
  SysBusyClockStart();
  EXPECT_EQ(ShellPollBreak(), 0);
}

TEST_F(BreakCheck, EscapeDropsTypedAheadKeysOnly) {
  const platform::WindowHandle w = Window();
  platform::PostToWindow(w, shell::kKeyDownMessage, 'A');
  platform::PostToWindow(w, kWork);
  platform::PostToWindow(w, shell::kCharMessage, 'a');
  platform::PostToWindow(w, shell::kSystemDeadCharMessage);
  shell::SetEscapeDown(true);
  // Called directly, since this check does not ask for a busy period. Of the four messages three
  // fall in the key range, so one is left.
  EXPECT_EQ(ShellEscapePressed(), 1);
  EXPECT_EQ(platform::QueuedMessageCount(), 1u);
  platform::Message m;
  ASSERT_TRUE(platform::PeekQueue(m, true));
  EXPECT_EQ(m.code, kWork);
  shell::SetEscapeDown(false);
  EXPECT_EQ(ShellEscapePressed(), 0);
}

TEST_F(BreakCheck, QuitDuringAComputationBreaksAndReachesTheWidgetKitOnce) {
  const platform::WindowHandle w = Window();
  SysBusyClockStart();
  platform::PostQuit(3);
  // The pump takes the quit, ShellQuit pushes 44 and switches pumping off, and the quit is posted
  // again with its code 3. The pump's 0 then makes the poll record a break.
  EXPECT_EQ(ShellPollBreak(), 1);
  EXPECT_EQ(pushed, (std::vector<std::uint16_t>{shell::kGuiQuitMessage}));
  EXPECT_EQ(ShellPumpEnabled(), 0);
  // Later checks break without pumping.
  platform::PostToWindow(w, kWork);
  EXPECT_EQ(ShellPollBreak(), 1);
  EXPECT_TRUE(handled_.empty());
  // The thread's own loop still sees the quit, with its code.
  platform::Message m;
  // The filter admits only the quit message, so the kWork still queued is passed over.
  EXPECT_EQ(platform::TakeMessage(m, 0, {platform::kNoWindow, platform::kMsgQuit, platform::kMsgQuit}),
            platform::QueueResult::kQuit);
  EXPECT_EQ(m.first, 3u);
  EXPECT_EQ(pushed.size(), 1u);
}

TEST_F(BreakCheck, BreakHoldPumpsNothingAndReportsNothing) {
  platform::PostToWindow(Window(), kWork);
  SysBusyClockStart();
  SysHoldBreak(1);
  shell::SetEscapeDown(true);
  EXPECT_EQ(ShellPollBreak(), 0);
  EXPECT_TRUE(handled_.empty());
  SysHoldBreak(0);
  // The hold suppressed the check without losing anything: the queued message and Escape both
  // count as soon as it is lifted. The message is handled because pumping comes before the Escape
  // test.
  EXPECT_EQ(ShellPollBreak(), 1);
  EXPECT_EQ(handled_.size(), 1u);
}

TEST_F(BreakCheck, PumpingSwitchedOffBreaksEveryCheckInABusyPeriod) {
  ShellSetPumpEnabled(0);
  EXPECT_EQ(ShellPollBreak(), 0);
  SysBusyClockStart();
  EXPECT_EQ(ShellPollBreak(), 1);
  EXPECT_TRUE(memstore::BreakPending());
}

int breakKey(int query) { return query == 15 ? 1 : 0; }

int pauseReads = 0;
// Counts only query 13; ShellEscapePressed asks for 15 first and gets 0 without moving the
// counter.
int pauseKey(int query) {
  if (query != 13) return 0;
  ++pauseReads;
  return pauseReads <= 3 ? 1 : 0;  // held for three reads, then released
}

TEST_F(BreakCheck, CalculatorBreakKeyAndPauseKey) {
  shell::SetKeyQuery(&breakKey);
  EXPECT_EQ(ShellEscapePressed(), 1);
  SysBusyClockStart();
  EXPECT_EQ(ShellPollBreak(), 1);
  SysBusyClockStop();

  pauseReads = 0;
  shell::SetKeyQuery(&pauseKey);
  SysBusyClockStart();
  // Read 1 is the test that enters the pause, read 2 ends the wait for a press, read 3 keeps the
  // wait for release going and read 4 ends it.
  EXPECT_EQ(ShellPollBreak(), 0);
  EXPECT_EQ(pauseReads, 4);  // seen pressed, still pressed twice, then released
  EXPECT_EQ(shell::WaitingForRelease(), 0);
}

int quitReads = 0;
// The pause key is held; on the third read the thread is told to quit.
int heldThenQuit(int query) {
  if (query != 13) return 0;
  if (++quitReads == 3) platform::PostQuit(0);
  return 1;
}

TEST_F(BreakCheck, QuitWhilePausedBreaksAtOnce) {
  quitReads = 0;
  shell::SetKeyQuery(&heldThenQuit);
  SysBusyClockStart();
  // The third read falls in the release wait. Its pump meets the quit, so the poll clears the
  // waiting flag and returns 1, though the key still reads held.
  EXPECT_EQ(ShellPollBreak(), 1);
  EXPECT_EQ(shell::WaitingForRelease(), 0);
  EXPECT_EQ(ShellPumpEnabled(), 0);
  EXPECT_EQ(pushed.size(), 1u);
}

TEST_F(BreakCheck, InterruptIsOnePress) {
  shell::RequestInterrupt();
  SysBusyClockStart();
  EXPECT_EQ(ShellPollBreak(), 1);
  SysBusyClockStop();
  SysBusyClockStart();
  EXPECT_EQ(ShellPollBreak(), 0);
  ASSERT_TRUE(shell::InstallInterruptBreak());
  std::raise(SIGINT);
  EXPECT_EQ(ShellPollBreak(), 1);
  // Puts the default action back, so that a later SIGINT ends the test program again.
  std::signal(SIGINT, SIG_DFL);
}

TEST_F(BreakCheck, PumpOnceMarksTheWaitForInput) {
  platform::PostToWindow(Window(), kWork);
  EXPECT_EQ(ShellIsPumping(), 0);
  // A message is waiting before this call, which would otherwise block in TakeMessage.
  EXPECT_EQ(ShellPumpOnce(), 1);
  EXPECT_EQ(pumpingSeen_, (std::vector<int>{1}));
  EXPECT_EQ(ShellIsPumping(), 0);
  platform::PostQuit(0);
  EXPECT_EQ(ShellPumpOnce(), 0);
  EXPECT_EQ(ShellIsPumping(), 0);
  EXPECT_EQ(pushed.size(), 1u);
}

TEST_F(BreakCheck, EngineBreaksThroughTheHookTheLibrarySets) {
  SysSetBreakPoll(&ShellEngineBreakPoll);
  ASSERT_NE(SysStartCore(1), 0);
  SysBusyClockStart();
  shell::SetEscapeDown(true);
  cas::Engine& engine = cas::TheEngine();
  ASSERT_TRUE(static_cast<bool>(engine.breakPoll));
  EXPECT_TRUE(engine.breakPoll());
  SysStopCore();
  // Kept across restarts.
  ASSERT_NE(SysStartCore(1), 0);
  // The hook, the busy period and Escape all date from before the restart; the engine is fetched
  // anew instead of through the earlier reference.
  EXPECT_TRUE(cas::TheEngine().breakPoll());
  SysSetBreakPoll(nullptr);
  EXPECT_FALSE(static_cast<bool>(cas::TheEngine().breakPoll));
  SysStopCore();
}

}  // namespace

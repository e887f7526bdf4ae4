// The keep-alive thread on the test clock: a ping after every 150 s
// without an exchange, none while an exchange holds it asleep, and its end
// when the client disconnects.
#include "backup/link/protocol/keep_alive.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/manual_clock.h"
#include "platform/named_events.h"
#include "platform/tests/eventually.h"
#include "platform/thread.h"

namespace {

using platform::testing::Eventually;

// An endpoint that only counts pings.
class PingCounter final : public LinkConnection {
 public:
  // Atomic because the keep-alive thread raises it while the test thread reads it.
  std::atomic<int> pings{0};

  int KeepAlive() override {
    ++pings;
    return 1;
  }
  int IsOpen() override { return 1; }
  int Open() override { return 1; }
  int Close() override { return 1; }
  int List(TransferRecord&) override { return 0; }
  int ReadItem(TransferRecord&) override { return 0; }
  int WriteItem(TransferRecord&) override { return 0; }
  int CreateFolder(TransferRecord&) override { return 0; }
  int DeleteFolder(TransferRecord&) override { return 0; }
  int DeleteItem(TransferRecord&) override { return 0; }
  int ListStorage(TransferRecord&) override { return 0; }
  int ReadStorageFile(TransferRecord&) override { return 0; }
  int WriteStorageFile(TransferRecord&) override { return 0; }
  int CreateContainer(TransferRecord&) override { return 0; }
  int DeleteContainer(TransferRecord&) override { return 0; }
  int DeleteStorageFile(TransferRecord&) override { return 0; }
  void EndBatch() override {}
};

class KeepAliveTest : public ::testing::Test {
 protected:
  // The events are shared with the thread by name, so they must exist before Start. They reset
  // themselves when a wait takes them, so one Set means one change of state.
  KeepAliveTest() {
    sleepIdle_ = platform::CreateNamedEvent(kExchangeSleepIdleEvent, platform::EventReset::kAuto, false).event;
    wakeIdle_ = platform::CreateNamedEvent(kExchangeWakeIdleEvent, platform::EventReset::kAuto, false).event;
  }
  // The flag is cleared before the wake-up: a thread woken first could still see itself connected
  // and go back to waiting. The event may be null, as one test drops it. The thread goes while the
  // clock, the lock and the connection it uses still exist.
  ~KeepAliveTest() override {
    connected_ = 0;
    if (wakeIdle_) wakeIdle_->Set();
    thread_.reset();
  }
  void Start() {
    thread_ = std::make_unique<platform::Thread>(
        [this](platform::Thread&) { return ExchangeIdleThread(connected_, lock_, connection_); });
  }
  // Moves the clock once the thread waits with a deadline.
  void AdvanceWhenWaiting(std::uint64_t ms) {
    // If the clock moved before the thread had set its deadline, the deadline would be counted
    // from the later time: after an early jump to 150000 the ping would be due at 300000.
    ASSERT_TRUE(clock_.WaitForTimedWaits(1, 5000));
    clock_.Advance(ms);
  }

  platform::ManualClock clock_;
  platform::ScopedClock scoped_{clock_};
  std::shared_ptr<platform::Event> sleepIdle_, wakeIdle_;
  std::atomic<int> connected_{1};
  platform::CriticalSection lock_;
  PingCounter connection_;
  std::unique_ptr<platform::Thread> thread_;
};

TEST_F(KeepAliveTest, PingsAfterEvery150SecondsOfQuiet) {
  Start();
  // Stops one millisecond short of the period. The check after it gives a ping that comes too
  // early 50 ms to show itself, and the last millisecond then makes it due.
  AdvanceWhenWaiting(149999);
  EXPECT_FALSE(Eventually([&] { return connection_.pings > 0; }, 50));
  clock_.Advance(1);
  ASSERT_TRUE(Eventually([&] { return connection_.pings == 1; }));
  AdvanceWhenWaiting(150000);
  ASSERT_TRUE(Eventually([&] { return connection_.pings == 2; }));
}

TEST_F(KeepAliveTest, AnExchangeKeepsItAsleepUntilItEnds) {
  Start();
  ASSERT_TRUE(clock_.WaitForTimedWaits(1, 5000));
  sleepIdle_->Set();  // an exchange begins
  // The sleep event is taken on the other thread, so the test waits until the deadline is gone.
  // Moving the clock earlier could still set off the old one.
  ASSERT_TRUE(Eventually([&] { return clock_.TimedWaits() == 0; })) << "asleep: no deadline";
  clock_.Advance(600000);
  EXPECT_FALSE(Eventually([&] { return connection_.pings > 0; }, 50));
  wakeIdle_->Set();  // the exchange ends
  // The quiet time starts afresh at the wake-up, at 600000, so the ping is due at 750000 and not
  // at once for the time slept.
  AdvanceWhenWaiting(150000);
  ASSERT_TRUE(Eventually([&] { return connection_.pings == 1; }));
}

TEST_F(KeepAliveTest, WakingWithoutAnExchangeStartsTheQuietTimeAgain) {
  Start();
  AdvanceWhenWaiting(100000);
  wakeIdle_->Set();
  // The new deadline is 100000 plus 150000. Its value is checked because a count of waiting
  // threads could still be met by the old wait, which ended at 150000.
  ASSERT_TRUE(Eventually([&] { return clock_.NextDeadline() == std::optional<std::uint64_t>(250000); }));
  // Reaches 150000, where the first deadline stood. A ping now would mean that the wake-up had not
  // restarted the period.
  clock_.Advance(50000);
  EXPECT_FALSE(Eventually([&] { return connection_.pings > 0; }, 50));
  clock_.Advance(100000);
  ASSERT_TRUE(Eventually([&] { return connection_.pings == 1; }));
}

TEST_F(KeepAliveTest, PingWaitsForTheExchangeLock) {
  Start();
  // The test takes the lock before any time passes, so the thread finds it held when its ping
  // falls due.
  lock_.Enter();
  AdvanceWhenWaiting(150000);
  EXPECT_FALSE(Eventually([&] { return connection_.pings > 0; }, 100)) << "the ping must wait for the lock";
  lock_.Leave();
  ASSERT_TRUE(Eventually([&] { return connection_.pings == 1; }));
}

TEST_F(KeepAliveTest, EndsWhenTheClientDisconnects) {
  Start();
  ASSERT_TRUE(clock_.WaitForTimedWaits(1, 5000));
  connected_ = 0;
  wakeIdle_->Set();
  EXPECT_TRUE(thread_->Wait(platform::kInfinite));
  // Read after the thread has ended, so no late ping can slip past the check.
  EXPECT_EQ(connection_.pings, 0);
}

TEST_F(KeepAliveTest, EndsAtOnceWithoutItsEvents) {
  // Both handles are dropped before the thread starts, so it finds no event to wait on and nobody
  // could wake it; it has to return by itself.
  sleepIdle_.reset();
  wakeIdle_.reset();
  Start();
  EXPECT_TRUE(thread_->Wait(platform::kInfinite));
}

}  // namespace

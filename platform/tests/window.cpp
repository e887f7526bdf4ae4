/*
 * Exercises message queues, windows, timers, modal loops and memory blocks that pass between
 * threads by handle. A posted message waits in the queue of the thread that opened the window;
 * that thread takes it with TakeMessage or PeekQueue and hands it to the window's procedure
 * through Dispatch. A send instead runs the procedure on the owning thread and brings back its
 * result. Timing tests install a ManualClock through ScopedClock before they start a timer or a
 * timed wait, so Advance decides when it falls due. Messages left in the running thread's queue
 * would be seen by the next test on that thread.
 */
#include "platform/window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/event.h"
#include "platform/local_memory.h"
#include "platform/manual_clock.h"
#include "platform/message_queue.h"
#include "platform/modal_loop.h"
#include "platform/tests/eventually.h"
#include "platform/timer.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using platform::testing::Eventually;

constexpr std::uint32_t kStatus = 0x600, kFinished = 0x601, kProgress = 0x602;

// A window on the calling thread that records what its procedure sees.
struct RecordingWindow {
  std::vector<Message> seen;
  WindowHandle handle;
  // The procedure captures this, so the object must stay where it was built: a copy would share
  // the handle while messages still went to the first one's list.
  RecordingWindow() {
    handle = OpenWindow([this](const Message& m) -> std::intptr_t {
      seen.push_back(m);
      // One more than the code lets a caller tell that this procedure answered and for which
      // message: 0x600 gives 0x601.
      return static_cast<std::intptr_t>(m.code) + 1;
    });
  }
  // Must run on the thread that opened the window, since other threads are refused. Removal calls
  // the procedure once more with kMsgRemove, which is fine here because seen is destroyed only
  // after this body.
  ~RecordingWindow() { RemoveWindow(handle); }
};

// Dispatches everything queued now; returns how many.
int Pump() {
  int n = 0;
  Message m;
  // PeekQueue does not wait for messages, so the count covers what is there now, including
  // whatever a procedure posts while the loop runs.
  while (PeekQueue(m, true)) {
    Dispatch(m);
    ++n;
  }
  return n;
}

TEST(Window, MessagesPostedFromAnotherThreadArriveInOrderWithTheirParameters) {
  RecordingWindow w;
  std::thread updater([&] {
    EXPECT_TRUE(PostToWindow(w.handle, kStatus, 4, 0));
    EXPECT_TRUE(PostToWindow(w.handle, kProgress, 512, 1024));
    EXPECT_TRUE(PostToWindow(w.handle, kFinished, 0, 0));
  });
  // Joining first guarantees that all three messages are queued, so a take with a time-out of 0
  // cannot end the loop too early.
  updater.join();
  Message m;
  std::vector<std::uint32_t> codes;
  while (TakeMessage(m, 0) == QueueResult::kMessage) {
    EXPECT_EQ(m.window, w.handle);
    codes.push_back(m.code);
    if (m.code == kProgress) {
      EXPECT_EQ(m.first, 512u);
      EXPECT_EQ(m.second, 1024);
    }
    EXPECT_EQ(Dispatch(m), static_cast<std::intptr_t>(m.code) + 1);
  }
  // This is posting order, not numeric order: kProgress (0x602) comes before kFinished (0x601).
  EXPECT_EQ(codes, (std::vector<std::uint32_t>{kStatus, kProgress, kFinished}));
  EXPECT_EQ(w.seen.size(), 3u);
}

TEST(Window, ManyPostingThreadsLoseNothingAndKeepEachThreadsOrder) {
  RecordingWindow w;
  constexpr int kThreads = 4, kEach = 2000;
  std::vector<std::thread> posters;
  for (int t = 0; t < kThreads; ++t)
    posters.emplace_back([&, t] {
      // The code names the posting thread and the first parameter is its running number, so thread
      // 2 posts kMsgFirstUser + 2 with 0, 1, 2 and so on.
      for (int i = 0; i < kEach; ++i) PostToWindow(w.handle, kMsgFirstUser + t, i);
    });
  for (auto& p : posters) p.join();
  EXPECT_EQ(QueuedMessageCount(), static_cast<std::size_t>(kThreads * kEach));
  std::vector<int> next(kThreads, 0);
  Message m;
  while (PeekQueue(m, true)) {
    const int t = static_cast<int>(m.code - kMsgFirstUser);
    // Threads may interleave freely; only the order within one thread is checked. If next[1] is 5,
    // the next message of thread 1 must carry 5, so a lost, doubled or swapped one shows at once.
    ASSERT_EQ(m.first, static_cast<std::uintptr_t>(next[t])) << "thread " << t;
    ++next[t];
  }
  EXPECT_EQ(next, std::vector<int>(kThreads, kEach));
}

TEST(Window, PostingToNoWindowFailsAndHandlesAreNotSmallNumbers) {
  EXPECT_FALSE(PostToWindow(kNoWindow, kStatus));
  for (WindowHandle h : {1, 2, 12345}) EXPECT_FALSE(WindowExists(h));
  // A window may have no procedure and still own a handle, take posts and have timers.
  WindowHandle h = OpenWindow(nullptr);
  EXPECT_GE(h, 0x10000u);
  EXPECT_TRUE(WindowExists(h));
  EXPECT_TRUE(OwnsWindow(h));
  EXPECT_TRUE(RemoveWindow(h));
  EXPECT_FALSE(WindowExists(h));
  EXPECT_FALSE(PostToWindow(h, kStatus));
  EXPECT_FALSE(RemoveWindow(h));
  WindowHandle again = OpenWindow(nullptr);
  EXPECT_NE(again, h);  // never reused
  RemoveWindow(again);
}

TEST(Window, SendFromAnotherThreadRunsOnTheOwnerAndWaitsForIt) {
  const std::thread::id owner = std::this_thread::get_id();
  std::atomic<bool> ranOnOwner{false};
  WindowHandle h = OpenWindow([&](const Message& m) -> std::intptr_t {
    ranOnOwner = std::this_thread::get_id() == owner;
    return static_cast<std::intptr_t>(m.first * 2);
  });
  std::atomic<std::intptr_t> result{-1};
  std::atomic<bool> delivered{false};
  std::thread sender([&] {
    bool d = false;
    result = SendToWindow(h, kMsgFirstUser, 21, 0, &d);
    delivered = d;
  });
  std::this_thread::sleep_for(20ms);
  // Holds whether or not the sender has started by now, because this thread has not yet looked at
  // its queue.
  EXPECT_EQ(result, -1);  // the owner has not taken it yet
  ASSERT_TRUE(Eventually([&] {
    Message m;
    PeekQueue(m, false);  // runs waiting sends
    return result != -1;
  }));
  // The sender stores delivered after result, and result alone ended the wait above, so delivered
  // can be read only after the join.
  sender.join();
  EXPECT_EQ(result, 42);
  EXPECT_TRUE(delivered);
  EXPECT_TRUE(ranOnOwner);
  bool d = false;
  EXPECT_EQ(SendToWindow(h, kMsgFirstUser, 5, 0, &d), 10);  // own window: direct call
  EXPECT_TRUE(d);
  RemoveWindow(h);
}

TEST(Window, TwoThreadsSendingToEachOtherDoNotDeadlock) {
  std::atomic<WindowHandle> a{kNoWindow}, b{kNoWindow};
  std::atomic<std::intptr_t> aGot{0}, bGot{0};
  Event ready(EventReset::kManual);
  auto side = [&](std::atomic<WindowHandle>& mine, std::atomic<WindowHandle>& theirs,
                  std::atomic<std::intptr_t>& got, std::intptr_t answer) {
    mine = OpenWindow([answer](const Message&) -> std::intptr_t { return answer; });
    ASSERT_TRUE(Eventually([&] { return theirs != kNoWindow; }));
    // Both threads may be inside this call at once. Each must run the other's incoming send while
    // it waits for its own answer, or neither would return.
    got = SendToWindow(theirs, kMsgFirstUser);
    // Keep serving until the other side has its answer too.
    ASSERT_TRUE(Eventually([&] {
      Message m;
      PeekQueue(m, false);
      // A side that left early would end its thread and its window with it, and the other side's
      // send could then come back undelivered with 0 instead of the answer.
      return aGot != 0 && bGot != 0;
    }));
  };
  std::thread ta([&] { side(a, b, aGot, 111); });
  std::thread tb([&] { side(b, a, bGot, 222); });
  ta.join();
  tb.join();
  EXPECT_EQ(aGot, 222);
  EXPECT_EQ(bGot, 111);
}

TEST(Window, ASendToAWindowThatGoesAwayReturnsAsNotDelivered) {
  // The owner thread ends without ever taking the message.
  std::atomic<WindowHandle> h{kNoWindow};
  Event endOwner(EventReset::kManual);
  std::thread owner([&] {
    h = OpenWindow([](const Message&) -> std::intptr_t { return 9; });
    // Waiting on the event does not serve the queue, so the send stays unanswered until the thread
    // ends.
    endOwner.Wait(kInfinite);
  });
  ASSERT_TRUE(Eventually([&] { return h != kNoWindow; }));
  std::atomic<int> state{0};
  std::thread sender([&] {
    // Starts as true so that the test passes only if the call itself writes false. The result 0
    // also differs from the 9 the procedure would have returned.
    bool delivered = true;
    const std::intptr_t r = SendToWindow(h, kMsgFirstUser, 0, 0, &delivered);
    state = (r == 0 && !delivered) ? 1 : 2;
  });
  std::this_thread::sleep_for(10ms);
  endOwner.Set();
  owner.join();
  sender.join();
  EXPECT_EQ(state, 1);
  EXPECT_FALSE(WindowExists(h));  // a thread's windows end with it
  EXPECT_FALSE(PostToWindow(h, kStatus));
}

TEST(Window, RemovingAWindowTellsItsProcedureThenDropsItsTimersAndMessages) {
  ManualClock clock;
  ScopedClock use(clock);
  std::vector<std::uint32_t> codes;
  bool stoppedInRemove = false;
  WindowHandle h = OpenWindow([&](const Message& m) -> std::intptr_t {
    codes.push_back(m.code);
    // The timer must still exist while the procedure handles kMsgRemove, so a procedure can stop
    // its own timers there; a true result proves it.
    if (m.code == kMsgRemove) stoppedInRemove = StopTimer(m.window, 0x3007);
    return 0;
  });
  RecordingWindow other;
  ASSERT_TRUE(StartTimer(h, 0x3007, 500));
  ASSERT_TRUE(PostToWindow(h, kStatus));
  ASSERT_TRUE(PostToWindow(other.handle, kStatus));
  bool removedElsewhere = true;
  std::thread([&] { removedElsewhere = RemoveWindow(h); }).join();
  EXPECT_FALSE(removedElsewhere);  // only the owner may remove it
  EXPECT_TRUE(RemoveWindow(h));
  // One entry only: the refused removal from the other thread did not call the procedure, and the
  // posted kStatus was dropped without reaching it.
  EXPECT_EQ(codes, std::vector<std::uint32_t>{kMsgRemove});
  EXPECT_TRUE(stoppedInRemove);
  // Goes well past the 500 ms interval, so a timer that outlived its window would show up as an
  // extra message below.
  clock.Advance(1000);
  Message m;
  ASSERT_TRUE(PeekQueue(m, true));
  EXPECT_EQ(m.window, other.handle);  // only the other window's message is left
  EXPECT_FALSE(PeekQueue(m, true));
}

TEST(Timer, TicksOnTheManualClockOncePerIntervalWithoutPilingUp) {
  ManualClock clock(10000);
  ScopedClock use(clock);
  RecordingWindow w;
  Message m;
  ASSERT_TRUE(StartTimer(w.handle, 0x3007, 500));
  EXPECT_EQ(TakeMessage(m, 0), QueueResult::kTimeout);
  clock.Advance(499);
  EXPECT_EQ(TakeMessage(m, 0), QueueResult::kTimeout);
  clock.Advance(1);
  ASSERT_EQ(TakeMessage(m, 0), QueueResult::kMessage);
  EXPECT_EQ(m.code, kMsgTimer);
  EXPECT_EQ(m.window, w.handle);
  EXPECT_EQ(m.first, 0x3007u);
  EXPECT_EQ(m.timeMs, 10500u);
  EXPECT_EQ(TakeMessage(m, 0), QueueResult::kTimeout);
  // The clock goes from 10500 to 12000, passing 11000 and 11500 as well, yet a single tick is
  // delivered.
  clock.Advance(1500);  // three intervals behind: still one tick
  EXPECT_EQ(TakeMessage(m, 0), QueueResult::kMessage);
  EXPECT_EQ(TakeMessage(m, 0), QueueResult::kTimeout);
  // The last tick was taken at 12000, so this one is due at 12500.
  clock.Advance(500);  // the next interval counts from the last tick taken
  EXPECT_EQ(TakeMessage(m, 0), QueueResult::kMessage);

  // Starting the same id again replaces the timer instead of adding one: the new tick is due at
  // 14500, nothing comes at 14499, and a single StopTimer is enough to end it.
  EXPECT_TRUE(StartTimer(w.handle, 0x3007, 2000));  // restart, new interval
  clock.Advance(1999);
  EXPECT_EQ(TakeMessage(m, 0), QueueResult::kTimeout);
  clock.Advance(1);
  EXPECT_EQ(TakeMessage(m, 0), QueueResult::kMessage);
  EXPECT_TRUE(StopTimer(w.handle, 0x3007));
  EXPECT_FALSE(StopTimer(w.handle, 0x3007));
  clock.Advance(5000);
  EXPECT_EQ(TakeMessage(m, 0), QueueResult::kTimeout);
  EXPECT_FALSE(StartTimer(kNoWindow, 1, 500));
}

TEST(Timer, PostedMessagesComeBeforeADueTimerAndTheEarliestTimerFirst) {
  ManualClock clock;
  ScopedClock use(clock);
  RecordingWindow w;
  // The later timer is started first, so the expected order can only come from the due times, 500
  // before 700, and not from the order of starting.
  StartTimer(w.handle, 2, 700);
  StartTimer(w.handle, 1, 500);
  clock.Advance(800);
  // Posted when both timers are already overdue, and still delivered ahead of them.
  PostToWindow(w.handle, kStatus);
  Message m;
  std::vector<std::pair<std::uint32_t, std::uintptr_t>> got;
  while (TakeMessage(m, 0) == QueueResult::kMessage) got.emplace_back(m.code, m.first);
  EXPECT_EQ(got, (std::vector<std::pair<std::uint32_t, std::uintptr_t>>{
                     {kStatus, 0}, {kMsgTimer, 1}, {kMsgTimer, 2}}));
}

TEST(Timer, AWaitingThreadWakesForATimerStartedFromAnotherThread) {
  ManualClock clock;
  ScopedClock use(clock);
  std::atomic<WindowHandle> h{kNoWindow};
  std::atomic<int> got{0};
  std::thread owner([&] {
    h = OpenWindow(nullptr);
    Message m;
    if (TakeMessage(m, kInfinite) == QueueResult::kMessage && m.code == kMsgTimer) got = 1;
  });
  ASSERT_TRUE(Eventually([&] { return h != kNoWindow; }));
  // Without this pause the timer could start before the owner waits, and the wake-up would not be
  // exercised.
  std::this_thread::sleep_for(10ms);  // let the owner block without a deadline
  ASSERT_TRUE(StartTimer(h, 0x3004, 500));
  ASSERT_TRUE(clock.WaitForTimedWaits(1, 5000));  // it now waits for the timer
  clock.Advance(500);
  owner.join();
  EXPECT_EQ(got, 1);
}

TEST(MessageQueue, TakeWithATimeOutEndsOnTheManualClock) {
  ManualClock clock;
  ScopedClock use(clock);
  std::atomic<int> result{-1};
  std::thread waiter([&] {
    Message m;
    result = static_cast<int>(TakeMessage(m, 30000));
  });
  // The waiter must have fixed its deadline before the clock moves. If it began after the first
  // Advance, its 30000 ms would end at 59999 and the join below would hang.
  ASSERT_TRUE(clock.WaitForTimedWaits(1, 5000));
  clock.Advance(29999);
  // Real time passes here so that a waiter that woke too early, at 29999, has a chance to store
  // its result and be caught.
  std::this_thread::sleep_for(10ms);
  EXPECT_EQ(result, -1);
  clock.Advance(1);
  waiter.join();
  EXPECT_EQ(result, static_cast<int>(QueueResult::kTimeout));
}

TEST(MessageQueue, APostWakesATakerWaitingWithoutLimit) {
  std::atomic<WindowHandle> h{kNoWindow};
  std::atomic<std::uintptr_t> got{0};
  std::thread owner([&] {
    h = OpenWindow(nullptr);
    Message m;
    if (TakeMessage(m, kInfinite) == QueueResult::kMessage) got = m.first;
  });
  ASSERT_TRUE(Eventually([&] { return h != kNoWindow; }));
  std::this_thread::sleep_for(10ms);
  EXPECT_TRUE(PostToWindow(h, kProgress, 77));
  owner.join();
  EXPECT_EQ(got, 77u);
}

TEST(MessageQueue, FiltersTakeOnlyTheirRangeAndWindow) {
  RecordingWindow a, b;
  PostToWindow(a.handle, 0x100);
  PostToWindow(b.handle, 0x101);
  PostToWindow(a.handle, 0x700);
  PostToWindow(b.handle, 0x108);
  PostQuit(0);
  // Remove every message of the range 0x100..0x108, as a key flush would.
  int removed = 0;
  Message m;
  while (PeekQueue(m, true, MessageFilter{kNoWindow, 0x100, 0x108})) ++removed;
  // Both ends of the range count, and kNoWindow matches either window: 0x100, 0x101 and 0x108 go,
  // while 0x700 stays.
  EXPECT_EQ(removed, 3);
  EXPECT_FALSE(PeekQueue(m, true, MessageFilter{b.handle, 0, 0}));
  // A range of 0 to 0 sets no limit on the code, since 0x700 passes it. The false leaves the
  // message in the queue.
  ASSERT_TRUE(PeekQueue(m, false, MessageFilter{a.handle, 0, 0}));
  EXPECT_EQ(m.code, 0x700u);
  ASSERT_TRUE(PeekQueue(m, true));  // not removed by the look before
  EXPECT_EQ(m.code, 0x700u);
  EXPECT_EQ(TakeMessage(m, 0), QueueResult::kQuit);  // the quit survived the flush
}

TEST(MessageQueue, TheLoopDispatchesUntilQuitAndReturnsItsCode) {
  RecordingWindow w;
  PostToWindow(w.handle, kStatus, 5);
  // This message has no window, so the loop must get past it without calling a procedure; that is
  // why only two messages are seen below.
  PostToThisThread(kMsgFirstUser + 1);
  PostQuit(7);
  PostToWindow(w.handle, kFinished);  // posted after the quit: still comes first
  EXPECT_EQ(RunMessageLoop(), 7);
  ASSERT_EQ(w.seen.size(), 2u);
  EXPECT_EQ(w.seen[0].code, kStatus);
  EXPECT_EQ(w.seen[1].code, kFinished);
  // The loop has used up the quit and the messages, so nothing leaks into the next test.
  EXPECT_EQ(Pump(), 0);
}

TEST(MessageQueue, MessagesCarryTheTimeOfTheCurrentClock) {
  ManualClock clock(123456);
  ScopedClock use(clock);
  RecordingWindow w;
  PostToWindow(w.handle, kStatus);
  Message m;
  ASSERT_TRUE(PeekQueue(m, true));
  EXPECT_EQ(m.timeMs, 123456u);
}

TEST(ModalLoop, EndsFromItsOwnProcedureOrFromAnotherThread) {
  {
    ModalLoop loop;
    WindowHandle h = OpenWindow([&](const Message& m) -> std::intptr_t {
      if (m.code == 1026) loop.End(static_cast<std::intptr_t>(m.first));
      return 0;
    });
    // The post may come before Run starts; the message then waits in the queue and ends the loop
    // once Run takes it.
    std::thread worker([&] { PostToWindow(h, 1026, 1); });
    EXPECT_EQ(loop.Run(), 1);
    worker.join();
    EXPECT_TRUE(loop.Ended());
    EXPECT_FALSE(loop.QuitSeen());
    RemoveWindow(h);
  }
  {
    ModalLoop loop;
    std::thread worker([&] {
      // Gives Run time to block with an empty queue, so that End has to wake it.
      std::this_thread::sleep_for(10ms);
      loop.End(2);
      loop.End(3);  // only the first End counts
    });
    EXPECT_EQ(loop.Run(), 2);
    // Run may return after End(2) while the worker is still about to call End(3). The join keeps
    // loop alive for that call and makes sure it has happened before the second Run checks the
    // result.
    worker.join();
    EXPECT_EQ(loop.Run(), 2);  // an ended loop returns at once
  }
  Pump();
}

TEST(ModalLoop, AQuitEndsTheNestedLoopAndReachesTheOuterOne) {
  RecordingWindow w;
  ModalLoop inner;
  PostQuit(4);
  // No End supplied a result, so Run gives 0; QuitSeen is what tells this apart from a loop ended
  // with 0.
  EXPECT_EQ(inner.Run(), 0);
  EXPECT_TRUE(inner.QuitSeen());
  Message m;
  // The inner loop does not swallow the quit: the outer one still receives it, with its code 4.
  ASSERT_EQ(TakeMessage(m, 0), QueueResult::kQuit);
  EXPECT_EQ(m.first, 4u);
}

TEST(LocalMemory, ABlockAllocatedByOneThreadIsReadAndFreedByTheWindowThatGetsIt) {
  // The later check compares with this count instead of 0, so blocks that were already live do not
  // matter.
  const std::size_t before = LiveLocalBlocks();
  std::string received;
  bool freed = false;
  WindowHandle h = OpenWindow([&](const Message& m) -> std::intptr_t {
    if (m.code == kStatus && m.first == 8) {
      const auto block = static_cast<LocalBlock>(m.second);
      // The text is copied into a std::string here, because the pointer is of no use once the
      // block is unlocked and freed.
      received = static_cast<const char*>(LockLocalBlock(block));
      UnlockLocalBlock(block);
      freed = FreeLocalBlock(block);
    }
    return 0;
  });
  std::thread updater([&] {
    const LocalBlock block = AllocLocalBlock(256);
    ASSERT_NE(block, 0u);
    EXPECT_EQ(LocalBlockSize(block), 256u);
    auto* text = static_cast<char*>(LockLocalBlock(block));
    // Index 255 is the last byte of the 256, so the whole block is usable.
    EXPECT_EQ(text[255], 0);  // zero-filled
    std::strcpy(text, "Updating MAIN.G3A");
    UnlockLocalBlock(block);
    // The handle travels in the second parameter, and with it the duty to free the block; the
    // updater must not touch it after a successful post.
    EXPECT_TRUE(PostToWindow(h, kStatus, 8, static_cast<std::intptr_t>(block)));
  });
  updater.join();
  EXPECT_EQ(Pump(), 1);
  EXPECT_EQ(received, "Updating MAIN.G3A");
  EXPECT_TRUE(freed);
  EXPECT_EQ(LiveLocalBlocks(), before);
  RemoveWindow(h);
}

TEST(LocalMemory, BadHandlesAreRefusedInsteadOfCorruptingMemory) {
  const LocalBlock block = AllocLocalBlock(0);
  ASSERT_NE(block, 0u);
  // An empty request still yields a real block of size 1, so a size of 0 can stand for a bad
  // handle, as it does after the free below.
  EXPECT_EQ(LocalBlockSize(block), 1u);
  EXPECT_FALSE(UnlockLocalBlock(block));  // not locked
  EXPECT_TRUE(FreeLocalBlock(block));
  EXPECT_FALSE(FreeLocalBlock(block));  // twice
  EXPECT_EQ(LockLocalBlock(block), nullptr);
  EXPECT_EQ(LocalBlockSize(block), 0u);
  EXPECT_FALSE(FreeLocalBlock(0));
  EXPECT_FALSE(FreeLocalBlock(block + 1));
}

}  // namespace
}  // namespace platform

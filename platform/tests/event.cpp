#include "platform/event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "platform/manual_clock.h"
#include "platform/named_events.h"
#include "platform/wait.h"
#include "platform/tests/eventually.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using platform::testing::Eventually;

TEST(Event, AutoResetLetsOneWaitThroughPerSetManualResetAllUntilReset) {
  struct Case {
    EventReset reset;
    bool initiallySet;
    std::vector<bool> waitsAfterSet;  // results of Wait(0) after one Set
  } cases[] = {
      {EventReset::kAuto, false, {true, false, false}},
      {EventReset::kManual, false, {true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reset == EventReset::kAuto ? "auto" : "manual");
    Event e(c.reset, c.initiallySet);
    EXPECT_FALSE(e.Wait(0));
    e.Set();
    e.Set();  // setting twice is still one signal
    for (bool expected : c.waitsAfterSet) EXPECT_EQ(e.Wait(0), expected);
    e.Reset();
    EXPECT_FALSE(e.IsSet());
    EXPECT_FALSE(e.Wait(0));
  }
  Event initially(EventReset::kAuto, true);
  EXPECT_TRUE(initially.IsSet());
  EXPECT_TRUE(initially.IsSet());  // looking does not consume
  EXPECT_TRUE(initially.Wait(0));
  EXPECT_FALSE(initially.IsSet());
}

TEST(Event, SetFromAnotherThreadWakesAnEndlessWait) {
  Event e(EventReset::kAuto);
  std::thread setter([&] {
    std::this_thread::sleep_for(10ms);
    e.Set();
  });
  EXPECT_TRUE(e.Wait(kInfinite));
  setter.join();
  EXPECT_FALSE(e.IsSet());
}

// On the real clock a timed wait ends by a Set from another thread long
// before its time-out, or by the time-out itself, never earlier.
TEST(Event, RealClockTimedWaitsEndBySetOrAtTheirTimeOut) {
  struct Case {
    const char* label;
    std::uint32_t timeoutMs;
    int setAfterMs;  // -1: nobody sets
    int expected;    // WaitAny's result over {other, e}
  } cases[] = {
      {"set while waiting", 20000, 30, 1},
      {"nobody sets", 80, -1, kWaitTimeout},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Event other(EventReset::kAuto);
    Event e(EventReset::kAuto);
    std::thread setter([&] {
      if (c.setAfterMs < 0) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(c.setAfterMs));
      e.Set();
    });
    const auto start = std::chrono::steady_clock::now();
    const int result = WaitAny({&other, &e}, c.timeoutMs);
    const auto tookMs = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    setter.join();
    EXPECT_EQ(result, c.expected);
    EXPECT_FALSE(e.IsSet()) << "the wait that a Set ended consumes it";
    if (c.expected == kWaitTimeout) {
      // The clock counts whole milliseconds: the wait may start up to one
      // into the first of them.
      EXPECT_GE(tookMs + 1, static_cast<long long>(c.timeoutMs));
    } else {
      EXPECT_LT(tookMs, 10000);
    }
  }
}

// Two threads hand a token back and forth through two auto-reset events
// many times, as the link's threads do for every packet; a wake lost
// between a wait's check and its sleep would stall one round for its whole
// time-out and fail it.
TEST(Event, RealClockHandOffsLoseNoWake) {
  Event ping(EventReset::kAuto);
  Event pong(EventReset::kAuto);
  constexpr int kRounds = 3000;
  std::atomic<int> missed{0};
  std::thread partner([&] {
    for (int i = 0; i < kRounds; ++i) {
      if (!ping.Wait(10000)) ++missed;
      pong.Set();
    }
  });
  for (int i = 0; i < kRounds; ++i) {
    ping.Set();
    if (!pong.Wait(10000)) ++missed;
  }
  partner.join();
  EXPECT_EQ(missed.load(), 0);
  EXPECT_FALSE(ping.IsSet());
  EXPECT_FALSE(pong.IsSet());
}

TEST(Event, OneSetOfAnAutoResetEventReleasesExactlyOneOfTwoWaiters) {
  ManualClock clock;
  ScopedClock use(clock);
  Event e(EventReset::kAuto);
  std::atomic<int> through{0};
  auto waiter = [&] {
    if (e.Wait(60000)) ++through;
  };
  std::thread a(waiter), b(waiter);
  ASSERT_TRUE(clock.WaitForTimedWaits(2, 5000));
  e.Set();
  ASSERT_TRUE(Eventually([&] { return through == 1 && clock.TimedWaits() == 1; }));
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(through, 1);
  clock.Advance(60000);  // the other one times out
  a.join();
  b.join();
  EXPECT_EQ(through, 1);
  EXPECT_FALSE(e.IsSet());
}

TEST(WaitAny, ReturnsTheFirstSetEventInListOrderAndConsumesOnlyThatOne) {
  Event a(EventReset::kAuto), b(EventReset::kAuto), m(EventReset::kManual);
  b.Set();
  m.Set();
  EXPECT_EQ(WaitAny({&a, &b, &m}, 0), 1);
  EXPECT_FALSE(b.IsSet());
  EXPECT_TRUE(m.IsSet());
  EXPECT_EQ(WaitAny({&a, &b, &m}, 0), 2);
  EXPECT_EQ(WaitAny({&a, &b, &m}, 0), 2);  // manual stays set
  m.Reset();
  EXPECT_EQ(WaitAny({&a, &b, &m}, 0), kWaitTimeout);
}

TEST(WaitAny, BadArgumentsFailInsteadOfBlocking) {
  Event a(EventReset::kAuto, true);
  EXPECT_EQ(WaitAny(std::span<Event* const>(), kInfinite), kWaitFailed);
  EXPECT_EQ(WaitAny({&a, nullptr}, kInfinite), kWaitFailed);
  EXPECT_TRUE(a.IsSet());  // a failed wait consumes nothing
  EXPECT_EQ(WaitAll({nullptr}, kInfinite), kWaitFailed);
}

TEST(WaitAny, TimesOutOnlyWhenTheManualClockPassesTheDeadline) {
  ManualClock clock(5000);
  ScopedClock use(clock);
  Event sleep(EventReset::kAuto), wake(EventReset::kAuto);
  std::atomic<int> result{-99};
  std::thread waiter([&] { result = WaitAny({&sleep, &wake}, 150000); });
  ASSERT_TRUE(clock.WaitForTimedWaits(1, 5000));
  EXPECT_EQ(clock.NextDeadline(), 155000u);
  clock.Advance(149999);
  std::this_thread::sleep_for(20ms);
  EXPECT_EQ(result, -99);
  clock.Advance(1);
  waiter.join();
  EXPECT_EQ(result, kWaitTimeout);
}

TEST(WaitAny, EndsAsSoonAsAnEventIsSetWithoutTheClockMoving) {
  ManualClock clock;
  ScopedClock use(clock);
  Event sleep(EventReset::kAuto), wake(EventReset::kAuto);
  std::atomic<int> result{-99};
  std::thread waiter([&] { result = WaitAny({&sleep, &wake}, 150000); });
  ASSERT_TRUE(clock.WaitForTimedWaits(1, 5000));
  wake.Set();
  waiter.join();
  EXPECT_EQ(result, 1);
  EXPECT_FALSE(wake.IsSet());
  EXPECT_EQ(clock.NowMs(), 0u);
}

TEST(WaitAll, ConsumesNothingUntilEveryEventIsSet) {
  ManualClock clock;
  ScopedClock use(clock);
  Event a(EventReset::kAuto), b(EventReset::kAuto), m(EventReset::kManual);
  a.Set();
  std::atomic<int> result{-99};
  std::thread waiter([&] { result = WaitAll({&a, &b, &m}, 1000); });
  ASSERT_TRUE(clock.WaitForTimedWaits(1, 5000));
  b.Set();
  clock.Advance(1000);
  waiter.join();
  EXPECT_EQ(result, kWaitTimeout);
  EXPECT_TRUE(a.IsSet());  // the time-out lost no signal
  EXPECT_TRUE(b.IsSet());
  m.Set();
  EXPECT_EQ(WaitAll({&a, &b, &m}, 0), 0);
  EXPECT_FALSE(a.IsSet());
  EXPECT_FALSE(b.IsSet());
  EXPECT_TRUE(m.IsSet());
}

TEST(WaitAll, ListingAnAutoResetEventTwiceNeedsOneSet) {
  Event a(EventReset::kAuto, true);
  EXPECT_EQ(WaitAll({&a, &a}, 0), 0);
  EXPECT_FALSE(a.IsSet());
}

// Many threads wait on overlapping sets of auto-reset events while others
// set them: every Set is taken by exactly one wait (none lost, none taken
// twice), and a wait that reports an event has taken that one alone.
// Each owner sets its events only once the previous Set was taken, so a Set
// is never merged into one still pending and the counts must match.
TEST(WaitAny, ManyThreadsOnOverlappingSetsTakeEverySetExactlyOnce) {
  constexpr int kEvents = 8;
  constexpr int kWaiters = 8;
  constexpr int kOwners = 2;
  constexpr int kSetsPerEvent = 3000;
  std::vector<std::unique_ptr<Event>> events;
  for (int i = 0; i < kEvents; ++i) events.push_back(std::make_unique<Event>(EventReset::kAuto));
  Event stop(EventReset::kManual);
  std::atomic<int> taken[kEvents] = {};
  std::atomic<int> timeouts{0};

  std::vector<std::thread> waiters;
  for (int w = 0; w < kWaiters; ++w) {
    waiters.emplace_back([&, w] {
      // Three neighbours each (every event in three sets), in an order of
      // its own, then the stop event.
      Event* set[4] = {events[(w + 2) % kEvents].get(), events[w].get(), events[(w + 1) % kEvents].get(), &stop};
      const int index[3] = {(w + 2) % kEvents, w, (w + 1) % kEvents};
      for (;;) {
        const int got = WaitAny(set, 1000);
        if (got == 3) return;
        if (got == kWaitTimeout) {
          ++timeouts;
          continue;
        }
        ASSERT_GE(got, 0);
        ++taken[index[got]];
      }
    });
  }
  std::vector<std::thread> owners;
  for (int o = 0; o < kOwners; ++o) {
    owners.emplace_back([&, o] {
      for (int k = 0; k < kSetsPerEvent; ++k) {
        for (int e = o; e < kEvents; e += kOwners) {
          while (events[e]->IsSet()) std::this_thread::yield();
          events[e]->Set();
        }
      }
    });
  }
  for (auto& t : owners) t.join();
  for (auto& e : events) {
    while (e->IsSet()) std::this_thread::yield();
  }
  stop.Set();
  for (auto& t : waiters) t.join();
  for (int e = 0; e < kEvents; ++e) EXPECT_EQ(taken[e].load(), kSetsPerEvent) << "event " << e;
}

// WaitAll beside WaitAny on shared events: a WaitAll takes its pair only
// together, so every Set is still taken exactly once.
TEST(WaitAll, BesideWaitAnyOnSharedEventsEverySetIsTakenOnce) {
  constexpr int kRounds = 2000;
  Event a(EventReset::kAuto), b(EventReset::kAuto), stop(EventReset::kManual);
  std::atomic<int> takenA{0}, takenB{0};
  std::thread pairs([&] {
    for (;;) {
      Event* both[2] = {&a, &b};
      Event* stopOnly[1] = {&stop};
      if (WaitAll(both, 1) == 0) {
        ++takenA;
        ++takenB;
      } else if (WaitAny(stopOnly, 0) == 0) {
        return;
      }
    }
  });
  std::thread singles([&] {
    for (;;) {
      const int got = WaitAny({&a, &b, &stop}, 1000);
      if (got == 2) return;
      if (got == 0) ++takenA;
      if (got == 1) ++takenB;
    }
  });
  for (int k = 0; k < kRounds; ++k) {
    while (a.IsSet() || b.IsSet()) std::this_thread::yield();
    a.Set();
    b.Set();
  }
  while (a.IsSet() || b.IsSet()) std::this_thread::yield();
  stop.Set();
  pairs.join();
  singles.join();
  EXPECT_EQ(takenA.load(), kRounds);
  EXPECT_EQ(takenB.load(), kRounds);
}

TEST(NamedEvents, CreateOrOpenSharesOneEventPerNameWhileHeld) {
  const char* kName = "Tesselon.Kellimar.Exchange.SleepIdle";
  EXPECT_EQ(OpenNamedEvent(kName), nullptr);
  NamedEvent first = CreateNamedEvent(kName, EventReset::kAuto, false);
  EXPECT_FALSE(first.existed);
  NamedEvent second = CreateNamedEvent(kName, EventReset::kManual, true);
  EXPECT_TRUE(second.existed);
  EXPECT_EQ(first.event, second.event);
  EXPECT_EQ(second.event->ResetMode(), EventReset::kAuto);  // the creator's settings hold
  EXPECT_FALSE(second.event->IsSet());
  EXPECT_EQ(OpenNamedEvent(kName), first.event);
  EXPECT_EQ(OpenNamedEvent("tesselon.kellimar.exchange.sleepidle"), nullptr);  // case matters

  first.event.reset();
  second.event.reset();
  EXPECT_EQ(OpenNamedEvent(kName), nullptr);  // the last holder let go
  NamedEvent fresh = CreateNamedEvent(kName, EventReset::kManual, true);
  EXPECT_FALSE(fresh.existed);
  EXPECT_TRUE(fresh.event->IsSet());

  NamedEvent u1 = CreateNamedEvent("", EventReset::kAuto, false);
  NamedEvent u2 = CreateNamedEvent("", EventReset::kAuto, false);
  EXPECT_NE(u1.event, u2.event);  // an empty name is no name
  EXPECT_EQ(OpenNamedEvent(""), nullptr);
}

TEST(NamedEvents, AThreadThatOpensTheEventsByNameIsWokenBySetsOnTheCreatorsHandles) {
  // The keep-alive pattern: the creator holds both events, the thread opens
  // them by name and waits for either with a long time-out.
  ManualClock clock;
  ScopedClock use(clock);
  auto sleepIdle = CreateNamedEvent("Test.Named.SleepIdle", EventReset::kAuto, false).event;
  auto wakeIdle = CreateNamedEvent("Test.Named.WakeIdle", EventReset::kAuto, false).event;
  std::vector<int> seen;
  std::atomic<int> rounds{0};
  std::thread keepAlive([&] {
    auto s = OpenNamedEvent("Test.Named.SleepIdle");
    auto w = OpenNamedEvent("Test.Named.WakeIdle");
    ASSERT_TRUE(s && w);
    for (int i = 0; i < 3; ++i) {
      seen.push_back(WaitAny({s.get(), w.get()}, 150000));
      ++rounds;
    }
  });
  auto blockedInRound = [&](int round) {
    return Eventually([&] { return rounds == round && clock.TimedWaits() == 1; });
  };
  ASSERT_TRUE(blockedInRound(0));
  sleepIdle->Set();
  ASSERT_TRUE(blockedInRound(1));
  wakeIdle->Set();
  ASSERT_TRUE(blockedInRound(2));
  clock.Advance(150000);
  keepAlive.join();
  EXPECT_EQ(seen, (std::vector<int>{0, 1, kWaitTimeout}));
}

}  // namespace
}  // namespace platform

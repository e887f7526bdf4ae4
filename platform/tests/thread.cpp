/*
 * Checks the thread wrapper's start, park, resume, stop and end, and then the recursive lock.
 * Bodies run on their own threads and report through atomics, while manual-reset events hold them
 * at a chosen point so that the test thread can look at a known state. Events and atomics captured
 * by reference are declared before the thread, so they outlive its body.
 */
#include "platform/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/critical_section.h"
#include "platform/manual_clock.h"
#include "platform/tests/eventually.h"
#include "platform/wait.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using platform::testing::Eventually;

TEST(Thread, CreatedSuspendedRunsOnlyAfterResume) {
  std::atomic<bool> ran{false};
  Thread t(
      [&](Thread&) {
        ran = true;
        return 7u;
      },
      ThreadStart::kSuspended);
  std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(ran);
  EXPECT_TRUE(t.IsSuspended());
  EXPECT_FALSE(t.ExitCode().has_value());
  EXPECT_TRUE(t.Resume());
  EXPECT_TRUE(t.Wait(kInfinite));
  EXPECT_TRUE(ran);
  EXPECT_TRUE(t.Finished());
  EXPECT_EQ(t.ExitCode(), 7u);
  EXPECT_FALSE(t.Resume());  // an ended thread cannot be resumed
}

// The update engine's shape: one job per resume, parked in between, ended by
// a stop request followed by a resume.
TEST(Thread, ParksBetweenJobsAndEndsOnStopRequest) {
  std::atomic<int> jobs{0};
  Thread t(
      [&](Thread& self) {
        while (!self.StopRequested()) {
          ++jobs;
          // A stop requested during the job is seen here, so the loop ends without parking for
          // another resume.
          if (!self.StopRequested()) self.SuspendSelf();
        }
        return 0u;
      },
      ThreadStart::kSuspended);
  for (int i = 1; i <= 3; ++i) {
    ASSERT_TRUE(t.Resume());
    // Both conditions matter: the count rises before the body parks, and a resume in that gap
    // would return false and fail the next round's assertion.
    ASSERT_TRUE(Eventually([&] { return jobs == i && t.IsSuspended(); }));
  }
  t.RequestStop();
  EXPECT_TRUE(t.StopEvent().IsSet());
  // The parked body returns from SuspendSelf and meets the loop condition before the increment, so
  // the count stays at 3.
  t.Resume();
  EXPECT_TRUE(t.Wait(kInfinite));
  EXPECT_EQ(jobs, 3);
}

TEST(Thread, AResumeThatArrivesWhileTheJobStillRunsIsNotLost) {
  Event jobRunning(EventReset::kManual), finishJob(EventReset::kManual);
  std::atomic<int> jobs{0};
  Thread t([&](Thread& self) {
    while (!self.StopRequested()) {
      ++jobs;
      jobRunning.Set();
      finishJob.Wait(kInfinite);
      self.SuspendSelf();
    }
    return 0u;
  });
  ASSERT_TRUE(jobRunning.Wait(kInfinite));
  EXPECT_FALSE(t.Resume());  // running: kept as a pending wake-up
  finishJob.Set();
  // The pending wake-up lets the first SuspendSelf return, and the second job passes the still-set
  // finishJob. It is used up by then, so the body parks with the count at 2.
  ASSERT_TRUE(Eventually([&] { return jobs >= 2 && t.IsSuspended(); }));
  EXPECT_EQ(jobs, 2);
  t.RequestStop();
  t.Resume();
  EXPECT_TRUE(t.Wait(kInfinite));
}

TEST(Thread, OnlyTheThreadItselfCanSuspendIt) {
  Event release(EventReset::kManual);
  Thread t([&](Thread&) {
    release.Wait(kInfinite);
    return 0u;
  });
  EXPECT_FALSE(t.SuspendSelf());
  EXPECT_FALSE(t.IsCurrent());
  release.Set();
  EXPECT_TRUE(t.Wait(kInfinite));
}

TEST(Thread, WaitTimesOutOnTheManualClockAndSeesTheEndLater) {
  ManualClock clock;
  ScopedClock use(clock);
  Event release(EventReset::kManual);
  Thread t([&](Thread&) {
    release.Wait(kInfinite);
    return 3u;
  });
  std::atomic<int> waited{-1};
  std::thread waiter([&] { waited = t.Wait(1000) ? 1 : 0; });
  // The waiter must already be in its timed wait: if the clock moved first, the 1000 ms would
  // count from the later time and the join would hang.
  ASSERT_TRUE(clock.WaitForTimedWaits(1, 5000));
  clock.Advance(1000);
  waiter.join();
  EXPECT_EQ(waited, 0);
  release.Set();
  EXPECT_TRUE(t.Wait(kInfinite));
  EXPECT_EQ(t.ExitCode(), 3u);
}

TEST(Thread, FinishedEventsOfTwoThreadsCanBeAwaitedTogether) {
  Event go(EventReset::kManual);
  auto body = [&](Thread&) {
    go.Wait(kInfinite);
    return 0u;
  };
  Thread a(body), b(body);
  // A zero timeout only polls; both bodies are still held by go, which one Set later opens for
  // both.
  EXPECT_EQ(WaitAll({&a.FinishedEvent(), &b.FinishedEvent()}, 0), kWaitTimeout);
  go.Set();
  EXPECT_EQ(WaitAll({&a.FinishedEvent(), &b.FinishedEvent()}, kInfinite), 0);
}

TEST(Thread, AnEscapingExceptionEndsTheThreadWithTheFailureCode) {
  // The return type is spelled out because a body that only throws would deduce void.
  Thread t([](Thread&) -> std::uint32_t { throw std::runtime_error("boom"); });
  EXPECT_TRUE(t.Wait(kInfinite));
  EXPECT_EQ(t.ExitCode(), kThreadFailedExit);
}

TEST(Thread, DestroyingANeverStartedThreadRunsItsBodyWithTheStopRequestSet) {
  std::atomic<int> sawStop{-1};
  {
    Thread t(
        [&](Thread& self) {
          sawStop = self.StopRequested() ? 1 : 0;
          return 0u;
        },
        ThreadStart::kSuspended);
  }
  // The initial -1 would mean that the body had not run by the time the destructor returned.
  EXPECT_EQ(sawStop, 1);
}

TEST(Thread, ABodyMayDestroyItsOwnThreadObject) {
  Event done(EventReset::kManual);
  // Starting suspended keeps the body from deleting the object before Resume is called on it;
  // afterwards the test no longer touches t.
  auto* t = new Thread(
      [&](Thread& self) {
        delete &self;
        // The lambda's captures are used after the delete, so the running callable must outlive
        // the Thread object.
        done.Set();
        return 0u;
      },
      ThreadStart::kSuspended);
  t->Resume();
  EXPECT_TRUE(done.Wait(kInfinite));
}

TEST(CriticalSection, IsRecursiveForItsHolderAndExcludesOthers) {
  CriticalSection cs;
  cs.Enter();
  EXPECT_TRUE(cs.TryEnter());  // the holder enters again
  std::atomic<int> other{-1};
  std::thread([&] { other = cs.TryEnter() ? 1 : 0; }).join();
  EXPECT_EQ(other, 0);
  cs.Leave();
  std::thread([&] { other = cs.TryEnter() ? 1 : 0; }).join();
  EXPECT_EQ(other, 0);  // still held once
  cs.Leave();
  std::thread([&] {
    other = cs.TryEnter() ? 1 : 0;
    // Ending while holding the lock would leave the workers below blocked.
    if (other) cs.Leave();
  }).join();
  EXPECT_EQ(other, 1);

  // Deliberately not atomic: only the lock protects it, and a lost update would leave less than 4
  // * 20000 = 80000.
  long counter = 0;
  std::vector<std::thread> workers;
  for (int w = 0; w < 4; ++w)
    workers.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        std::lock_guard<CriticalSection> outer(cs);
        std::lock_guard<CriticalSection> inner(cs);
        ++counter;
      }
    });
  for (auto& w : workers) w.join();
  EXPECT_EQ(counter, 80000);
}

}  // namespace
}  // namespace platform

#pragma once
// Internal to the platform library: the state that events and the waits on
// them share. Each event guards its own flag and waiter list with a lock of
// its own, so threads working on different events never meet; a wait looks
// at its events one at a time and consumes at most one of them (WaitAll
// takes the locks of all its events together, in address order).
//
// Lost wake-ups are ruled out by order: a wait registers with every event,
// arms its word, then looks at the flags; a Set raises the flag, then wakes
// every registered waiter. Whichever comes second sees the other.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/event.h"

namespace platform {

// What one thread's waits sleep on: one per thread, shared with the events
// it waits for while it waits. On the real clock a wait sleeps on `word`
// with the futex system call. Waits on any other clock (a test's) sleep on
// `cv` under `mutex` through Clock::WaitUntil, with `onCv` set meanwhile so
// that a wake also notifies the condition variable.
struct EventWaiter {
  // 0 armed (before each look at the flags), 1 woken, 2 asleep on the futex.
  std::atomic<std::uint32_t> word{0};
  std::atomic<bool> onCv{false};
  std::mutex mutex;
  std::condition_variable cv;

  // Ends the thread's current or next sleep. Any thread, no lock held; a
  // wake that comes late only makes a wait look again.
  void Wake();
};

struct EventAccess {
  static std::mutex& Lock(Event& e) { return e.mutex_; }
  static std::atomic<bool>& Flag(Event& e) { return e.set_; }
  static std::vector<std::shared_ptr<EventWaiter>>& Waiters(Event& e) { return e.waiters_; }
};

}  // namespace platform

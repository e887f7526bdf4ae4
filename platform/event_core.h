#pragma once
// Internal to the platform library: the state that events and the waits on
// them share. One mutex guards every event, so a wait can look at several
// events and consume one atomically; events are few and their critical
// sections tiny, so the single lock costs nothing measurable.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "platform/event.h"

namespace platform {

std::mutex& EventMutex();

// What one thread's waits sleep on: one per thread, shared with the events
// it waits for while it waits. On the real clock a wait sleeps on `word`
// with the futex system call rather than on a condition variable, whose
// wait hands the mutex back marked as contended, so that leaving it costs
// one more system call per sleep. Waits on any other clock (a test's) sleep
// on `cv` through Clock::WaitUntil.
struct EventWaiter {
  std::condition_variable cv;
  // 0 armed (set under the event mutex before each sleep), 1 woken, 2
  // asleep on the futex.
  std::atomic<std::uint32_t> word{0};

  // Ends the thread's current or next sleep. Any thread, no lock needed;
  // a wake that comes late only makes a wait look again.
  void Wake();
};

struct EventAccess {
  static bool& Flag(Event& e) { return e.set_; }
  static std::vector<std::shared_ptr<EventWaiter>>& Waiters(Event& e) { return e.waiters_; }
};

}  // namespace platform

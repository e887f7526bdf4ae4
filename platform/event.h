#pragma once
// Kernel-style events: a flag that threads wait for. An auto-reset event lets
// exactly one wait through per Set and clears itself as that wait ends; a
// manual-reset event stays set, letting every wait through, until Reset.
//
// Time-outs are measured on the current clock (platform/clock.h). An event
// must outlive every wait on it; events shared between threads that may end
// at different times are best held by std::shared_ptr (named events are).
// No call here throws.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

enum class EventReset { kAuto, kManual };

struct EventWaiter;  // what a waiting thread sleeps on (internal)

class Event {
 public:
  explicit Event(EventReset reset, bool initiallySet = false);
  ~Event();
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  // Sets the event and wakes its waiters (an auto-reset event lets one
  // through and is cleared by it; with no waiter it stays set until one
  // comes).
  void Set();
  // Clears the event.
  void Reset();
  // Whether the event is set right now (does not consume it).
  bool IsSet() const;
  EventReset ResetMode() const { return reset_; }

  // Waits until the event is set or `timeoutMs` (kInfinite: no limit) has
  // passed; true when it was set. An auto-reset event is cleared by the wait
  // that it satisfies. A time-out of 0 only tests (and consumes).
  bool Wait(std::uint32_t timeoutMs);

 private:
  friend struct EventAccess;
  const EventReset reset_;
  // This event's own lock: changes of the flag and the waiter list. Reading
  // the flag needs no lock.
  mutable std::mutex mutex_;
  std::atomic<bool> set_;
  // Waits blocked on this event right now; Set wakes each of them. Shared,
  // so that Set can wake them after leaving the lock without the waiting
  // thread's state going away under it.
  std::vector<std::shared_ptr<EventWaiter>> waiters_;
};

}  // namespace platform

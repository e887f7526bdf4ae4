#pragma once
// A clock that moves only when told to, for tests: a wait of 180 s ends as
// soon as the test advances the clock past its deadline, in real
// milliseconds. Install it with ScopedClock so every platform wait (events,
// thread ends, message queues, timers, sleeps) measures time on it.
//
// Tests that must advance only after another thread has started its timed
// wait use WaitForTimedWaits (it counts waits blocked with a finite deadline)
// and then Advance or AdvanceToNextDeadline.
//
// Waits on this clock notice an Advance within a few real milliseconds (a
// waiter re-checks the time every 2 ms besides being notified, so a notify
// that races with the start of a wait is never lost). Waits without a
// deadline never involve the clock.
#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>
#include <optional>

#include "platform/clock.h"

namespace platform {

class ManualClock final : public Clock {
 public:
  // Starts at `startMs` on the tick scale and at `utcStartMs` for UTC time
  // (default 2024-01-01 00:00:00 UTC).
  explicit ManualClock(std::uint64_t startMs = 0, std::int64_t utcStartMs = 1704067200000);
  ~ManualClock() override;

  std::uint64_t NowMs() const override;
  std::int64_t UtcMs() const override;
  void SleepMs(std::uint32_t ms) override;
  bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                 std::uint64_t deadlineMs, const std::function<bool()>& ready) override;

  // Moves both scales forward by `ms` and wakes every timed wait, so those
  // whose deadline has passed end.
  void Advance(std::uint64_t ms);

  // Moves to the earliest deadline of the waits blocked now; false (and no
  // move) when none is blocked with a deadline.
  bool AdvanceToNextDeadline();

  // Sets the UTC time without moving the tick scale.
  void SetUtcMs(std::int64_t utcMs);

  // Waits blocked on this clock with a finite deadline, right now.
  std::size_t TimedWaits() const;

  // Earliest deadline among them, if any.
  std::optional<std::uint64_t> NextDeadline() const;

  // Blocks the caller for at most `realTimeoutMs` of real time until at least
  // `count` timed waits are blocked on this clock; true when they are.
  bool WaitForTimedWaits(std::size_t count, std::uint32_t realTimeoutMs) const;

 private:
  struct Waiter {
    std::condition_variable* cv;
    std::uint64_t deadlineMs;
  };

  mutable std::mutex mutex_;
  mutable std::condition_variable waitersChanged_;
  std::list<Waiter> waiters_;
  std::uint64_t nowMs_;
  std::int64_t utcOffsetMs_;  // UTC = tick + offset
};

}  // namespace platform

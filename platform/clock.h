#pragma once
// Time for the whole process: a millisecond tick counter, sleeping, UTC time,
// and the one primitive every waiting call of the platform goes through.
//
// All waits of the platform (events, thread ends, message queues, timers,
// sleeps) measure their time-outs on the process-wide current clock. The
// current clock is the real one unless a test installs a ManualClock, which
// lets waits of minutes end in milliseconds when the test advances it.
// One instance per process lives in libplatform.so, so a clock a test installs
// also drives the waits of every library that links it.
//
// Invariants: NowMs never goes backwards; a deadline is an absolute NowMs
// value; kNoDeadline never passes.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace platform {

// A time-out meaning "wait without limit" (the same value as a 32-bit -1).
inline constexpr std::uint32_t kInfinite = 0xFFFFFFFFu;
// A deadline that is never reached.
inline constexpr std::uint64_t kNoDeadline = UINT64_MAX;

// Broken-down UTC time.
struct UtcTime {
  int year;         // e.g. 2024
  int month;        // 1 to 12
  int day;          // 1 to 31
  int hour;         // 0 to 23
  int minute;       // 0 to 59
  int second;       // 0 to 60
  int millisecond;  // 0 to 999
  int weekday;      // 0 Sunday to 6 Saturday
};

class Clock {
 public:
  virtual ~Clock() = default;

  // Milliseconds on a monotonic scale with an arbitrary origin.
  virtual std::uint64_t NowMs() const = 0;

  // Milliseconds since 1970-01-01 00:00:00 UTC.
  virtual std::int64_t UtcMs() const = 0;

  // Blocks the caller for `ms` milliseconds of this clock.
  virtual void SleepMs(std::uint32_t ms) = 0;

  // The wait under every blocking call of the platform. `lock` holds the
  // caller's mutex, whose state `ready` reads; whoever changes that state
  // notifies `cv` while holding the mutex. Returns as soon as `ready()` is
  // true (then true) or once NowMs() >= deadlineMs (then `ready()`'s last
  // value, false). `lock` is held again on return. kNoDeadline waits for
  // `ready` alone.
  virtual bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                         std::uint64_t deadlineMs, const std::function<bool()>& ready) = 0;
};

// The clock of the operating system: steady time for ticks, the system time
// for UTC.
class RealClock final : public Clock {
 public:
  std::uint64_t NowMs() const override;
  std::int64_t UtcMs() const override;
  void SleepMs(std::uint32_t ms) override;
  bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                 std::uint64_t deadlineMs, const std::function<bool()>& ready) override;
};

// The process-wide real clock.
Clock& RealClockInstance();

// The clock all waits use now. Never null.
Clock& CurrentClock();

// Installs `clock` as the current clock (nullptr restores the real clock) and
// returns the previous one. The caller keeps `clock` alive while it is
// installed and while waits started under it may still run.
Clock* SetCurrentClock(Clock* clock);

// Installs a clock for the life of a scope, then puts the previous one back.
class ScopedClock {
 public:
  explicit ScopedClock(Clock& clock) : previous_(SetCurrentClock(&clock)) {}
  ~ScopedClock() { SetCurrentClock(previous_); }
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;

 private:
  Clock* previous_;
};

// The tick counter of the current clock as a 32-bit value that wraps like the
// original system counter (every 49.7 days).
std::uint32_t TickCountMs();

// Milliseconds from `startTick` to `nowTick` on a counter taken modulo 2^28,
// the scale on which the updater measures its limits: both ticks are reduced
// to 28 bits, and a wrap of that counter between them is counted once.
std::uint32_t TicksElapsedMod28(std::uint32_t startTick, std::uint32_t nowTick);

// Deadline on the current clock `timeoutMs` from now (kInfinite gives
// kNoDeadline).
std::uint64_t DeadlineAfterMs(std::uint32_t timeoutMs);

// Sleeps on the current clock.
void SleepMs(std::uint32_t ms);

// UTC time of the current clock, broken down.
UtcTime UtcNow();

// Breaks a UTC millisecond count down.
UtcTime UtcFromMs(std::int64_t utcMs);

}  // namespace platform

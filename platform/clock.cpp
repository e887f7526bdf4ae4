/*
 * Answers ticks, sleeps, deadlines and UTC time from the clock that one atomic pointer names, with
 * null standing for the real clock. The free functions look the pointer up on each call, so a
 * newly installed clock takes effect at the next call.
 */
#include "platform/clock.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

namespace platform {
namespace {

std::atomic<Clock*> g_current{nullptr};

}  // namespace

std::uint64_t RealClock::NowMs() const {
  using namespace std::chrono;
  return static_cast<std::uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::int64_t RealClock::UtcMs() const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void RealClock::SleepMs(std::uint32_t ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool RealClock::WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                          std::uint64_t deadlineMs, const std::function<bool()>& ready) {
  if (deadlineMs == kNoDeadline) {
    // Handled apart because the largest 64-bit count would overflow when converted to a steady
    // clock time.
    cv.wait(lock, ready);
    return true;
  }
  // NowMs is the steady clock in milliseconds, so the deadline maps back to
  // it directly.
  const std::chrono::steady_clock::time_point until{std::chrono::milliseconds(deadlineMs)};
  return cv.wait_until(lock, until, ready);
}

Clock& RealClockInstance() {
  static RealClock real;
  return real;
}

Clock& CurrentClock() {
  Clock* clock = g_current.load(std::memory_order_acquire);
  return clock ? *clock : RealClockInstance();
}

Clock* SetCurrentClock(Clock* clock) {
  // A single exchange, so that no other installation can slip in between reading the old clock and
  // storing the new one.
  Clock* previous = g_current.exchange(clock, std::memory_order_acq_rel);
  return previous ? previous : &RealClockInstance();
}

std::uint32_t TickCountMs() {
  return static_cast<std::uint32_t>(CurrentClock().NowMs());
}

std::uint32_t TicksElapsedMod28(std::uint32_t startTick, std::uint32_t nowTick) {
  constexpr std::uint32_t kMask = 0x0FFFFFFFu;
  // The unsigned difference is masked again to undo a wrap: from 0x0FFFFFF0 to 0x10000010 gives
  // 0x10 - 0x0FFFFFF0, which masks to 0x20, 32 ms. Whole turns of 2^28 ms, about 74.6 hours, are
  // lost.
  return ((nowTick & kMask) - (startTick & kMask)) & kMask;
}

std::uint64_t DeadlineAfterMs(std::uint32_t timeoutMs) {
  if (timeoutMs == kInfinite) return kNoDeadline;
  // The sum is 64 bits wide, so it does not wrap where the 32-bit tick count does.
  return CurrentClock().NowMs() + timeoutMs;
}

void SleepMs(std::uint32_t ms) {
  CurrentClock().SleepMs(ms);
}

UtcTime UtcNow() {
  return UtcFromMs(CurrentClock().UtcMs());
}

UtcTime UtcFromMs(std::int64_t utcMs) {
  std::int64_t seconds = utcMs / 1000;
  std::int64_t ms = utcMs % 1000;
  // Division rounds toward zero, so times before 1970 need a borrow: -1 ms becomes second -1 and
  // 999 ms, 23:59:59.999 on 31 December 1969.
  if (ms < 0) {
    ms += 1000;
    --seconds;
  }
  const std::time_t t = static_cast<std::time_t>(seconds);
  std::tm parts{};
  gmtime_r(&t, &parts);
  UtcTime out{};
  out.year = parts.tm_year + 1900;
  out.month = parts.tm_mon + 1;
  out.day = parts.tm_mday;
  out.hour = parts.tm_hour;
  out.minute = parts.tm_min;
  out.second = parts.tm_sec;
  out.millisecond = static_cast<int>(ms);
  out.weekday = parts.tm_wday;
  return out;
}

}  // namespace platform

/*
 * Keeps a tick count that changes only through Advance and AdvanceToNextDeadline, with UTC derived
 * from it. A timed WaitUntil enters itself in a list of waiters, which the advancing calls notify
 * and which tests query or await. One mutex guards the ticks, the offset and the list.
 */
#include "platform/manual_clock.h"

#include <algorithm>
#include <chrono>

namespace platform {
namespace {

// How often a waiter re-reads the clock on its own. Advance notifies every
// waiter, but a notify that lands between a waiter's check and its sleep
// would be lost without this; it only bounds that rare delay.
constexpr std::chrono::milliseconds kRecheck{2};

}  // namespace

// Only the offset is stored, so advancing moves both scales: a start at tick 1000 and UTC 5000
// gives offset 4000, and tick 1500 is then UTC 5500.
ManualClock::ManualClock(std::uint64_t startMs, std::int64_t utcStartMs)
    : nowMs_(startMs), utcOffsetMs_(utcStartMs - static_cast<std::int64_t>(startMs)) {}

ManualClock::~ManualClock() = default;

std::uint64_t ManualClock::NowMs() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return nowMs_;
}

std::int64_t ManualClock::UtcMs() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return static_cast<std::int64_t>(nowMs_) + utcOffsetMs_;
}

void ManualClock::SleepMs(std::uint32_t ms) {
  std::mutex m;
  std::condition_variable cv;
  std::unique_lock<std::mutex> lock(m);
  // The predicate is never true, so only the deadline ends the sleep.
  WaitUntil(lock, cv, NowMs() + ms, [] { return false; });
}

bool ManualClock::WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv,
                            std::uint64_t deadlineMs, const std::function<bool()>& ready) {
  if (ready()) return true;
  if (deadlineMs == kNoDeadline) {
    cv.wait(lock, ready);
    return true;
  }
  std::list<Waiter>::iterator self;
  {
    // Lock order: the caller's mutex, then the clock's. Advance never takes
    // a caller's mutex, so this cannot deadlock.
    std::lock_guard<std::mutex> guard(mutex_);
    // Checked under the same mutex as the insertion, so no Advance can fall between the two.
    if (nowMs_ >= deadlineMs) return false;
    self = waiters_.insert(waiters_.end(), Waiter{&cv, deadlineMs});
  }
  waitersChanged_.notify_all();
  bool result = false;
  for (;;) {
    // Tested before the deadline, so a condition met just as time runs out still counts as
    // success.
    if (ready()) {
      result = true;
      break;
    }
    if (NowMs() >= deadlineMs) break;
    cv.wait_for(lock, kRecheck);
  }
  {
    std::lock_guard<std::mutex> guard(mutex_);
    // Must happen before returning, as the entry points to the caller's condition variable, which
    // in SleepMs is a local. Advance notifies under this mutex, so it cannot meet a pointer that
    // is already gone.
    waiters_.erase(self);
  }
  waitersChanged_.notify_all();
  return result;
}

void ManualClock::Advance(std::uint64_t ms) {
  std::lock_guard<std::mutex> guard(mutex_);
  nowMs_ += ms;
  for (const Waiter& w : waiters_) w.cv->notify_all();
}

bool ManualClock::AdvanceToNextDeadline() {
  std::lock_guard<std::mutex> guard(mutex_);
  if (waiters_.empty()) return false;
  std::uint64_t next = kNoDeadline;
  for (const Waiter& w : waiters_) next = std::min(next, w.deadlineMs);
  // A waiter that has not yet woken may still be listed with a past deadline. With now 500 and a
  // deadline of 300, the time stays at 500 and the waiters are just notified again.
  if (next > nowMs_) nowMs_ = next;
  for (const Waiter& w : waiters_) w.cv->notify_all();
  return true;
}

void ManualClock::SetUtcMs(std::int64_t utcMs) {
  std::lock_guard<std::mutex> guard(mutex_);
  utcOffsetMs_ = utcMs - static_cast<std::int64_t>(nowMs_);
}

std::size_t ManualClock::TimedWaits() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return waiters_.size();
}

std::optional<std::uint64_t> ManualClock::NextDeadline() const {
  std::lock_guard<std::mutex> guard(mutex_);
  if (waiters_.empty()) return std::nullopt;
  std::uint64_t next = kNoDeadline;
  for (const Waiter& w : waiters_) next = std::min(next, w.deadlineMs);
  return next;
}

bool ManualClock::WaitForTimedWaits(std::size_t count, std::uint32_t realTimeoutMs) const {
  std::unique_lock<std::mutex> lock(mutex_);
  // Runs on real time and releases the mutex while blocked, which lets waiters enter the list.
  return waitersChanged_.wait_for(lock, std::chrono::milliseconds(realTimeoutMs),
                                  [&] { return waiters_.size() >= count; });
}

}  // namespace platform

#include "platform/wait.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <functional>

#include "platform/clock.h"
#include "platform/event_core.h"

namespace platform {
namespace {

// What a thread's waits sleep on. One per thread, kept for its life: a
// thread is in at most one wait at a time, and a Set that still wakes it
// after that wait ended only causes a spurious wake-up, which every wait
// re-checks.
const std::shared_ptr<EventWaiter>& ThisThreadWaiter() {
  thread_local const auto waiter = std::make_shared<EventWaiter>();
  return waiter;
}

// Registers the thread's waiter with every listed event for the life of a
// wait, so that Set on any of them wakes it.
class WaiterRegistration {
 public:
  WaiterRegistration(std::span<Event* const> events, const std::shared_ptr<EventWaiter>& waiter)
      : events_(events), waiter_(waiter) {
    for (Event* e : events_) EventAccess::Waiters(*e).push_back(waiter_);
  }
  ~WaiterRegistration() {
    for (Event* e : events_) {
      auto& list = EventAccess::Waiters(*e);
      auto it = std::find(list.begin(), list.end(), waiter_);
      if (it != list.end()) list.erase(it);
    }
  }

 private:
  std::span<Event* const> events_;
  const std::shared_ptr<EventWaiter>& waiter_;
};

// Sleeps until the waiter is woken or the real clock reaches the deadline
// (or a signal comes). The word was armed under the event mutex; a wake
// that came since then ends this at once.
void SleepOnWord(EventWaiter& waiter, std::uint64_t deadlineMs) {
  std::uint32_t armed = 0;
  if (!waiter.word.compare_exchange_strong(armed, 2)) return;
  timespec until{};
  timespec* limit = nullptr;
  if (deadlineMs != kNoDeadline) {
    // The real clock's NowMs is the monotonic clock in milliseconds, the
    // clock an absolute futex time-out is measured on.
    until.tv_sec = static_cast<time_t>(deadlineMs / 1000);
    until.tv_nsec = static_cast<long>(deadlineMs % 1000) * 1000000;
    limit = &until;
  }
  ::syscall(SYS_futex, &waiter.word, FUTEX_WAIT_BITSET_PRIVATE, 2, limit, nullptr, FUTEX_BITSET_MATCH_ANY);
}

bool Valid(std::span<Event* const> events) {
  return !events.empty() && std::none_of(events.begin(), events.end(),
                                         [](Event* e) { return e == nullptr; });
}

// Runs `ready` under the event mutex until it holds or the time-out passes.
bool WaitFor(std::span<Event* const> events, std::uint32_t timeoutMs,
             const std::function<bool()>& ready) {
  std::unique_lock<std::mutex> lock(EventMutex());
  if (ready()) return true;
  if (timeoutMs == 0) return false;
  const std::uint64_t deadline = DeadlineAfterMs(timeoutMs);
  const auto& waiter = ThisThreadWaiter();
  WaiterRegistration registration(events, waiter);
  Clock& clock = CurrentClock();
  if (&clock != &RealClockInstance()) return clock.WaitUntil(lock, waiter->cv, deadline, ready);
  for (;;) {
    waiter->word.store(0);
    lock.unlock();
    SleepOnWord(*waiter, deadline);
    lock.lock();
    if (ready()) return true;
    if (deadline != kNoDeadline && clock.NowMs() >= deadline) return false;
  }
}

}  // namespace

int WaitAny(std::span<Event* const> events, std::uint32_t timeoutMs) {
  if (!Valid(events)) return kWaitFailed;
  int found = kWaitTimeout;
  auto ready = [&] {
    for (std::size_t i = 0; i < events.size(); ++i) {
      Event& e = *events[i];
      if (EventAccess::Flag(e)) {
        if (e.ResetMode() == EventReset::kAuto) EventAccess::Flag(e) = false;
        found = static_cast<int>(i);
        return true;
      }
    }
    return false;
  };
  return WaitFor(events, timeoutMs, ready) ? found : kWaitTimeout;
}

int WaitAny(std::initializer_list<Event*> events, std::uint32_t timeoutMs) {
  return WaitAny(std::span<Event* const>(events.begin(), events.size()), timeoutMs);
}

int WaitAll(std::span<Event* const> events, std::uint32_t timeoutMs) {
  if (!Valid(events)) return kWaitFailed;
  auto ready = [&] {
    for (Event* e : events)
      if (!EventAccess::Flag(*e)) return false;
    for (Event* e : events)
      if (e->ResetMode() == EventReset::kAuto) EventAccess::Flag(*e) = false;
    return true;
  };
  return WaitFor(events, timeoutMs, ready) ? 0 : kWaitTimeout;
}

int WaitAll(std::initializer_list<Event*> events, std::uint32_t timeoutMs) {
  return WaitAll(std::span<Event* const>(events.begin(), events.size()), timeoutMs);
}

}  // namespace platform

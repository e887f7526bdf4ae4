#include "platform/wait.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <functional>
#include <vector>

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
    for (Event* e : events_) {
      std::lock_guard<std::mutex> guard(EventAccess::Lock(*e));
      EventAccess::Waiters(*e).push_back(waiter_);
    }
  }
  ~WaiterRegistration() {
    for (Event* e : events_) {
      std::lock_guard<std::mutex> guard(EventAccess::Lock(*e));
      auto& list = EventAccess::Waiters(*e);
      auto it = std::find(list.begin(), list.end(), waiter_);
      if (it != list.end()) list.erase(it);
    }
  }
  WaiterRegistration(const WaiterRegistration&) = delete;
  WaiterRegistration& operator=(const WaiterRegistration&) = delete;

 private:
  std::span<Event* const> events_;
  const std::shared_ptr<EventWaiter>& waiter_;
};

// Sleeps until the waiter is woken or the real clock reaches the deadline
// (or a signal comes). The word was armed before the last look at the
// flags; a wake that came since then ends this at once.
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

// Takes the event when it is set: an auto-reset event is cleared under its
// lock, so of several waits that see it set only one takes it.
bool TakeEvent(Event& e) {
  auto& flag = EventAccess::Flag(e);
  if (!flag.load()) return false;
  if (e.ResetMode() == EventReset::kManual) return true;
  std::lock_guard<std::mutex> guard(EventAccess::Lock(e));
  if (!flag.load()) return false;
  flag.store(false);
  return true;
}

// Looks with `ready` (which consumes what it reports) until it holds or the
// time-out passes.
template <class Ready>
bool WaitFor(std::span<Event* const> events, std::uint32_t timeoutMs, Ready&& ready) {
  if (ready()) return true;
  if (timeoutMs == 0) return false;
  const std::uint64_t deadline = DeadlineAfterMs(timeoutMs);
  const auto& waiter = ThisThreadWaiter();
  WaiterRegistration registration(events, waiter);
  Clock& clock = CurrentClock();
  if (&clock != &RealClockInstance()) {
    waiter->onCv.store(true);
    bool result = false;
    {
      std::unique_lock<std::mutex> lock(waiter->mutex);
      result = clock.WaitUntil(lock, waiter->cv, deadline, std::function<bool()>(std::ref(ready)));
    }
    waiter->onCv.store(false);
    return result;
  }
  for (;;) {
    waiter->word.store(0);
    if (ready()) return true;
    if (deadline != kNoDeadline && clock.NowMs() >= deadline) return false;
    SleepOnWord(*waiter, deadline);
  }
}

}  // namespace

int WaitAny(std::span<Event* const> events, std::uint32_t timeoutMs) {
  if (!Valid(events)) return kWaitFailed;
  int found = kWaitTimeout;
  auto ready = [&] {
    for (std::size_t i = 0; i < events.size(); ++i) {
      if (TakeEvent(*events[i])) {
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
  // Every event's lock is held together while the set is checked and
  // consumed, taken in address order (each event once) so that two such
  // waits cannot hold one lock each and wait for the other's.
  std::vector<Event*> order(events.begin(), events.end());
  std::sort(order.begin(), order.end(), std::less<Event*>());
  order.erase(std::unique(order.begin(), order.end()), order.end());
  auto ready = [&] {
    std::vector<std::unique_lock<std::mutex>> locks;
    locks.reserve(order.size());
    for (Event* e : order) locks.emplace_back(EventAccess::Lock(*e));
    for (Event* e : order)
      if (!EventAccess::Flag(*e).load()) return false;
    for (Event* e : order)
      if (e->ResetMode() == EventReset::kAuto) EventAccess::Flag(*e).store(false);
    return true;
  };
  return WaitFor(std::span<Event* const>(order.data(), order.size()), timeoutMs, ready) ? 0 : kWaitTimeout;
}

int WaitAll(std::initializer_list<Event*> events, std::uint32_t timeoutMs) {
  return WaitAll(std::span<Event* const>(events.begin(), events.size()), timeoutMs);
}

}  // namespace platform

#include "platform/wait.h"

#include <algorithm>
#include <functional>

#include "platform/clock.h"
#include "platform/event_core.h"

namespace platform {
namespace {

// The condition variable a thread's waits sleep on. One per thread, kept
// for its life: a thread is in at most one wait at a time, and a Set that
// still wakes it after that wait ended only causes a spurious wake-up,
// which every wait re-checks.
const std::shared_ptr<std::condition_variable>& ThisThreadWaitCv() {
  thread_local const auto cv = std::make_shared<std::condition_variable>();
  return cv;
}

// Registers a condition variable with every listed event for the life of a
// wait, so that Set on any of them wakes it.
class WaiterRegistration {
 public:
  WaiterRegistration(std::span<Event* const> events, const std::shared_ptr<std::condition_variable>& cv)
      : events_(events), cv_(cv) {
    for (Event* e : events_) EventAccess::Waiters(*e).push_back(cv_);
  }
  ~WaiterRegistration() {
    for (Event* e : events_) {
      auto& list = EventAccess::Waiters(*e);
      auto it = std::find(list.begin(), list.end(), cv_);
      if (it != list.end()) list.erase(it);
    }
  }

 private:
  std::span<Event* const> events_;
  const std::shared_ptr<std::condition_variable>& cv_;
};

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
  const auto& cv = ThisThreadWaitCv();
  WaiterRegistration registration(events, cv);
  return CurrentClock().WaitUntil(lock, *cv, deadline, ready);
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

#include "platform/event.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/event_core.h"
#include "platform/wait.h"

namespace platform {

void EventWaiter::Wake() {
  if (word.exchange(1) == 2) ::syscall(SYS_futex, &word, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
  if (onCv.load()) {
    // Taken so that the notify cannot fall between the waiter's look at
    // the flags and its sleep.
    std::lock_guard<std::mutex> guard(mutex);
    cv.notify_all();
  }
}

Event::Event(EventReset reset, bool initiallySet) : reset_(reset), set_(initiallySet) {}

Event::~Event() = default;

void Event::Set() {
  // Waiters are woken after the lock is left: a waiter woken under it would
  // only run into the lock this call still holds. An event rarely has more
  // than one waiter; past a few they are woken under the lock rather than
  // copied.
  constexpr std::size_t kWokenOutside = 4;
  std::shared_ptr<EventWaiter> wake[kWokenOutside];
  std::size_t count = 0;
  {
    std::lock_guard<std::mutex> guard(mutex_);
    set_.store(true);
    if (waiters_.size() <= kWokenOutside) {
      for (const auto& waiter : waiters_) wake[count++] = waiter;
    } else {
      for (const auto& waiter : waiters_) waiter->Wake();
    }
  }
  for (std::size_t i = 0; i < count; ++i) wake[i]->Wake();
}

void Event::Reset() {
  std::lock_guard<std::mutex> guard(mutex_);
  set_.store(false);
}

bool Event::IsSet() const { return set_.load(); }

bool Event::Wait(std::uint32_t timeoutMs) {
  Event* self = this;
  return WaitAny(std::span<Event* const>(&self, 1), timeoutMs) == 0;
}

}  // namespace platform

#include "platform/event.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/event_core.h"
#include "platform/wait.h"

namespace platform {

std::mutex& EventMutex() {
  static std::mutex m;
  return m;
}

void EventWaiter::Wake() {
  cv.notify_all();
  if (word.exchange(1) == 2) ::syscall(SYS_futex, &word, FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

Event::Event(EventReset reset, bool initiallySet) : reset_(reset), set_(initiallySet) {}

Event::~Event() = default;

void Event::Set() {
  // Waiters are woken after the lock is left: a waiter woken under it would
  // only run into the lock this call still holds and sleep once more. An
  // event rarely has more than one waiter; past a few they are woken under
  // the lock rather than copied.
  constexpr std::size_t kWokenOutside = 4;
  std::shared_ptr<EventWaiter> wake[kWokenOutside];
  std::size_t count = 0;
  {
    std::lock_guard<std::mutex> guard(EventMutex());
    set_ = true;
    if (waiters_.size() <= kWokenOutside) {
      for (const auto& waiter : waiters_) wake[count++] = waiter;
    } else {
      for (const auto& waiter : waiters_) waiter->Wake();
    }
  }
  for (std::size_t i = 0; i < count; ++i) wake[i]->Wake();
}

void Event::Reset() {
  std::lock_guard<std::mutex> guard(EventMutex());
  set_ = false;
}

bool Event::IsSet() const {
  std::lock_guard<std::mutex> guard(EventMutex());
  return set_;
}

bool Event::Wait(std::uint32_t timeoutMs) {
  Event* self = this;
  return WaitAny(std::span<Event* const>(&self, 1), timeoutMs) == 0;
}

}  // namespace platform

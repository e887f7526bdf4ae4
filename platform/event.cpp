#include "platform/event.h"

#include "platform/event_core.h"
#include "platform/wait.h"

namespace platform {

std::mutex& EventMutex() {
  static std::mutex m;
  return m;
}

Event::Event(EventReset reset, bool initiallySet) : reset_(reset), set_(initiallySet) {}

Event::~Event() = default;

void Event::Set() {
  std::lock_guard<std::mutex> guard(EventMutex());
  set_ = true;
  for (std::condition_variable* cv : waiters_) cv->notify_all();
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

#pragma once
// Internal to the platform library: the state that events and the waits on
// them share. One mutex guards every event, so a wait can look at several
// events and consume one atomically; events are few and their critical
// sections tiny, so the single lock costs nothing measurable.
#include <condition_variable>
#include <mutex>

#include "platform/event.h"

namespace platform {

std::mutex& EventMutex();

struct EventAccess {
  static bool& Flag(Event& e) { return e.set_; }
  static std::vector<std::shared_ptr<std::condition_variable>>& Waiters(Event& e) { return e.waiters_; }
};

}  // namespace platform

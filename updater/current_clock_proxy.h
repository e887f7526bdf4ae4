#pragma once
// A clock that always asks the platform's current clock, so a test clock
// installed after the module was initialised still drives the engine.
#include "platform/clock.h"

namespace kestrel {

class CurrentClockProxy final : public platform::Clock {
 public:
  std::uint64_t NowMs() const override { return platform::CurrentClock().NowMs(); }
  std::int64_t UtcMs() const override { return platform::CurrentClock().UtcMs(); }
  void SleepMs(std::uint32_t ms) override { platform::CurrentClock().SleepMs(ms); }
  bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, std::uint64_t deadlineMs,
                 const std::function<bool()>& ready) override {
    return platform::CurrentClock().WaitUntil(lock, cv, deadlineMs, ready);
  }
};

}  // namespace kestrel

#pragma once
// A test clock on which waiting takes no time: a sleep moves it on by the
// sleep, and a wait that is not satisfied at once jumps straight to its
// deadline. For single-threaded runs against a scripted peer (and the
// fuzzers), where nothing else could make the wait's condition come true.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "platform/clock.h"

namespace testsupport {

class JumpClock final : public platform::Clock {
 public:
  std::uint64_t NowMs() const override { return now_; }
  std::int64_t UtcMs() const override { return static_cast<std::int64_t>(now_); }
  void SleepMs(std::uint32_t ms) override { now_ += ms; }
  bool WaitUntil(std::unique_lock<std::mutex>&, std::condition_variable&, std::uint64_t deadlineMs,
                 const std::function<bool()>& ready) override {
    if (ready()) return true;
    if (deadlineMs != platform::kNoDeadline && deadlineMs > now_) now_ = deadlineMs;
    return ready();
  }
  void Advance(std::uint64_t ms) { now_ += ms; }

 private:
  // Not zero, so that "time since" sums made at the start are not negative.
  std::uint64_t now_ = 5000;
};

}  // namespace testsupport

#pragma once
// Moves a manual clock on whenever some thread is blocked in a timed wait on
// it, to the earliest deadline: a protocol waiting 30 s for silence then
// goes on at once, and the clock shows how long it waited. Only for tests
// where every byte the waits could see is already there when they start
// (scripted drivers), since it never lets a wait be ended by anything but
// its deadline.
#include <atomic>
#include <thread>

#include "platform/manual_clock.h"

namespace linkproto::testing {

class AutoAdvance {
 public:
  explicit AutoAdvance(platform::ManualClock& clock)
      : clock_(clock), thread_([this] {
          while (!stop_) {
            if (clock_.WaitForTimedWaits(1, 2)) {
              // Give a waiter that is about to be satisfied the chance to
              // leave before its deadline is taken.
              std::this_thread::sleep_for(std::chrono::microseconds(200));
              clock_.AdvanceToNextDeadline();
            }
          }
        }) {}
  ~AutoAdvance() {
    stop_ = true;
    thread_.join();
  }
  AutoAdvance(const AutoAdvance&) = delete;
  AutoAdvance& operator=(const AutoAdvance&) = delete;

 private:
  platform::ManualClock& clock_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace linkproto::testing

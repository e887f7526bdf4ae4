#pragma once
// Test helper: polls a condition on real time, for tests that must see
// another thread reach a state before they go on.
#include <chrono>
#include <thread>

namespace platform::testing {

template <class Pred>
bool Eventually(Pred pred, int realTimeoutMs = 5000) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(realTimeoutMs);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace platform::testing

// Termination signals reach the program as a call on the watcher thread,
// also one that came before the handler was set; one watcher at a time.
#include "platform/stop_signals.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>

namespace {

bool Eventually(const std::function<bool()>& condition) {
  for (int i = 0; i < 500; ++i) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return condition();
}

TEST(StopSignals, EachSignalIsACallAndTheFirstIsKept) {
  platform::StopSignals signals;
  ASSERT_EQ(::raise(SIGHUP), 0);  // before any handler: recorded, not fatal
  ASSERT_TRUE(Eventually([&] { return signals.FirstSignal() == SIGHUP; }));
  std::atomic<int> calls{0}, last{0};
  signals.SetHandler([&](int signal) {
    ++calls;
    last = signal;
  });
  EXPECT_EQ(calls.load(), 1) << "the earlier signal is handed over at once";
  EXPECT_EQ(last.load(), SIGHUP);
  for (int signal : {SIGTERM, SIGINT}) {
    const int expected = calls.load() + 1;
    ASSERT_EQ(::raise(signal), 0);
    ASSERT_TRUE(Eventually([&] { return calls.load() == expected; })) << signal;
    EXPECT_EQ(last.load(), signal);
  }
  EXPECT_EQ(signals.FirstSignal(), SIGHUP);
  signals.SetHandler({});
  EXPECT_THROW(platform::StopSignals second, std::runtime_error);
}

}  // namespace

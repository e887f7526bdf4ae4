// Stopping the engine's thread is bounded: a port that holds a write beyond
// every flag (standing in for a wait that fails to watch them) cannot hold
// the host for longer than the stop's bound.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/clock.h"
#include "updater/romwright_engine.h"
#include "updater/tests/support/scripted_peer.h"

namespace {

// A USB port whose writes wait until the test releases them, whatever the
// run's flags say.
class HeldPort final : public kestrel::LinkPort {
 public:
  explicit HeldPort(std::atomic<bool>& release, std::atomic<bool>& entered) : release_(release), entered_(entered) {}
  bool isSerial() const override { return false; }
  int write(const uint8_t*, size_t, bool) override {
    entered_ = true;
    while (!release_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return -1;
  }
  bool readByte(uint8_t&, uint32_t) override { return false; }
  void resetLink() override {}
  void purgeInput() override {}
  void purgeOutput() override {}
  bool setSpeed(uint32_t) override { return false; }
  bool lost() const override { return true; }
  void close() override {}

 private:
  std::atomic<bool>& release_;
  std::atomic<bool>& entered_;
};

TEST(EngineStop, AThreadThatDoesNotEndIsGivenUpAfterTheBound) {
  scripted::RecordingReporter reporter;
  std::atomic<bool> release{false}, entered{false};
  {
    kestrel::RomwrightEngine engine(platform::CurrentClock(), reporter);
    kestrel::UsbAccess usb;
    usb.enumerate = [](int index, char* path, int bytes) {
      if (index != 0 || bytes < 8) return -1;
      std::strcpy(path, "sim:x");
      return 0;
    };
    usb.open = [&](const std::string&) -> std::unique_ptr<kestrel::LinkPort> {
      return std::make_unique<HeldPort>(release, entered);
    };
    engine.setUsbAccess(usb);
    engine.startThread();
    engine.running() = 1;
    engine.resumeThread();
    for (int i = 0; i < 400 && !entered; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(entered);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(engine.stopThread());
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_GE(ms.count(), static_cast<long>(kestrel::kStopThreadWaitMs) - 50);
    EXPECT_LT(ms.count(), static_cast<long>(kestrel::kStopThreadWaitMs) + 2000);
    // Once the write lets go the thread ends, and a second stop says so.
    release = true;
    EXPECT_TRUE(engine.stopThread());
  }
}

}  // namespace

/*
 * Puts the two ends of a conversation into one test. Start gives one descriptor of a socket pair
 * to a link and the other to a Cable, then serves the session on a worker thread. Log lines come
 * back through Collect into lines_, which mutex_ guards along with served_; the waits sleep on
 * changed_ until a line or the end shows up. Change settings and device() before Start, because
 * the worker uses them without taking mutex_.
 */
#pragma once
// Runs the simulator's session in this process on one end of a socket pair;
// the test plays the PC on the other end. The log is collected for checks.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <vector>

#include "sim/serial_link.h"
#include "sim/socket_link.h"
#include "sim/update_session.h"
#include "sim/tests/scripted_host.h"

namespace scripted {

class SimRig {
 public:
  explicit SimRig(bool usb) : usb_(usb), log_([this](const std::string& line) { Collect(line); }) {
    shared_.device = calcsim::DefaultCalcDevice();
    settings.timings.byteWaitMs = 4000;
    settings.timings.ackWaitMs = 1000;
    settings.timings.quietMs = 1000;
    settings.timings.finalSumDelayMs = 30;
  }
  // The cable closes first, since the session may sit in a very long wait that a closed line ends.
  // Joining here keeps the worker from outliving the members it uses, and a std::thread destroyed
  // while joinable would terminate the program.
  ~SimRig() {
    if (cable_) cable_->Close();
    if (thread_.joinable()) thread_.join();
  }

  calcsim::CalcDevice& device() { return shared_.device; }
  calcsim::SessionSettings settings;

  Cable& Start() {
    int fds[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    if (usb_) {
      link_ = std::make_unique<calcsim::SocketLink>(fds[0]);
    } else {
      link_ = std::make_unique<calcsim::SerialLink>(fds[0]);
    }
    cable_ = std::make_unique<Cable>(fds[1], usb_);
    thread_ = std::thread([this] {
      calcsim::UpdateSession session(*link_, shared_, settings, log_, runs_, "test cable");
      session.Serve();
      std::lock_guard<std::mutex> lock(mutex_);
      served_ = true;
      changed_.notify_all();
    });
    return *cable_;
  }

  // Closes the PC's end and waits for the session to finish.
  void Unplug() {
    cable_->Close();
    if (thread_.joinable()) thread_.join();
  }

  // Looks through the lines already collected before sleeping, so a line logged before the call
  // counts too. False means that ms ran out.
  bool WaitLine(const std::string& part, int ms = 4000) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return HasLocked(part); });
  }
  bool Has(const std::string& part) {
    std::lock_guard<std::mutex> lock(mutex_);
    return HasLocked(part);
  }
  bool WaitServed(int ms = 4000) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return served_; });
  }
  std::string Log() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::string all;
    for (const auto& line : lines_) all += line + "\n";
    return all;
  }

 private:
  void Collect(const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back(line);
    changed_.notify_all();
  }
  // The caller must hold mutex_, as the worker may be appending to lines_.
  bool HasLocked(const std::string& part) const {
    for (const auto& line : lines_) {
      if (line.find(part) != std::string::npos) return true;
    }
    return false;
  }

  bool usb_;
  calcsim::SharedDevice shared_;
  calcsim::EventLog log_;
  std::atomic<int> runs_{0};
  std::unique_ptr<calcsim::ByteLink> link_;
  std::unique_ptr<Cable> cable_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> lines_;
  bool served_ = false;
};

}  // namespace scripted

#pragma once
// The simulator's USB connection served in this process on one end of a
// socket pair, the test playing the PC on the other; the log is collected
// and the calculator's contents can be looked at once the connection ended.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <sys/socket.h>
#include <thread>

#include "sim/calc_sample.h"
#include "sim/socket_link.h"
#include "sim/usb_connection.h"
#include "sim/tests/exchange_pc.h"

namespace scripted {

class ExchangeRig {
 public:
  ExchangeRig() : log_([this](const std::string& line) { Collect(line); }) {
    shared_.device = calcsim::DefaultCalcDevice();
    shared_.contents = calcsim::SampleContents();
    settings.timings.answerWaitMs = 2000;
    settings.timings.packetRestWaitMs = 1000;
    settings.timings.idleWaitMs = 8000;
  }
  ~ExchangeRig() { Finish(); }

  calcsim::SessionSettings settings;
  calcsim::SharedDevice& shared() { return shared_; }

  // Starts a connection (a run); the returned PC talks to it.
  ExchangePc& Connect() {
    Finish();
    int fds[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds), 0);
    link_ = std::make_unique<calcsim::SocketLink>(fds[0]);
    cable_ = std::make_unique<Cable>(fds[1], true);
    pc_ = std::make_unique<ExchangePc>(*cable_);
    served_ = false;
    thread_ = std::thread([this] {
      calcsim::ServeUsbConnection(*link_, shared_, settings, log_, runs_, "test cable");
      std::lock_guard<std::mutex> lock(mutex_);
      served_ = true;
      changed_.notify_all();
    });
    return *pc_;
  }
  Cable& cable() { return *cable_; }

  // Hangs up and waits for the connection to end.
  void Finish() {
    if (cable_) cable_->Close();
    if (thread_.joinable()) thread_.join();
  }
  bool WaitServed(int ms = 5000) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return served_; });
  }
  bool WaitLine(const std::string& part, int ms = 5000) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(ms), [&] { return HasLocked(part); });
  }
  bool Has(const std::string& part) {
    std::lock_guard<std::mutex> lock(mutex_);
    return HasLocked(part);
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
  bool HasLocked(const std::string& part) const {
    for (const auto& line : lines_) {
      if (line.find(part) != std::string::npos) return true;
    }
    return false;
  }

  calcsim::SharedDevice shared_;
  calcsim::EventLog log_;
  std::atomic<int> runs_{0};
  std::unique_ptr<calcsim::ByteLink> link_;
  std::unique_ptr<Cable> cable_;
  std::unique_ptr<ExchangePc> pc_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> lines_;
  bool served_ = false;
};

}  // namespace scripted

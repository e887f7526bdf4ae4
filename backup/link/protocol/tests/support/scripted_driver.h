#pragma once
// A byte driver whose far end is a LinkScript: the PC's writes go to the
// script, its replies to the receive queue. Waits for bytes are measured on
// the current clock, so that silence costs test-clock time only.
#include <condition_variable>
#include <deque>
#include <mutex>

#include "backup/link/protocol/link_driver.h"
#include "backup/link/protocol/tests/support/link_script.h"
#include "platform/clock.h"

namespace linkproto::testing {

class ScriptedDriver final : public LinkDriver {
 public:
  explicit ScriptedDriver(LinkScript& script) : script_(script) {}

  bool openFails = false;
  int Opens() const { return opens_; }
  int Closes() const { return closes_; }
  int Flushes() const { return flushes_; }
  // Releases the replies that stand next in the script (rows added after
  // the last match), as if the calculator sent them on its own.
  void Pump() {
    std::lock_guard<std::mutex> lock(mutex_);
    apply(script_.Start());
  }

  int Open() override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (open_) return 1;
    if (openFails) return 0;
    ++opens_;
    open_ = true;
    apply(script_.Start());
    return 1;
  }
  int Close() override {
    std::lock_guard<std::mutex> lock(mutex_);
    ++closes_;
    open_ = false;
    queue_.clear();
    cv_.notify_all();
    return 1;
  }
  int IsOpen() override {
    std::lock_guard<std::mutex> lock(mutex_);
    return open_ ? 1 : 0;
  }
  void Flush() override {
    std::lock_guard<std::mutex> lock(mutex_);
    ++flushes_;
    queue_.clear();
  }
  int Settings() override { return 1; }
  int Peek(std::uint8_t& byte, std::uint32_t timeoutMs) override {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!waitFor(lock, 1, timeoutMs)) return 0;
    byte = queue_.front();
    return 1;
  }
  int Read(std::uint8_t* buffer, std::size_t count, std::uint32_t timeoutMs) override {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!open_) return 0;
    if (!waitFor(lock, count, timeoutMs)) return 0;
    std::copy_n(queue_.begin(), count, buffer);
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(count));
    return 1;
  }
  int Write(const std::uint8_t* bytes, std::size_t count) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!open_) return 0;
    apply(script_.Feed(bytes, count));
    return 1;
  }

 private:
  void apply(const LinkScript::Released& released) {
    queue_.insert(queue_.end(), released.replies.begin(), released.replies.end());
    if (released.unplug) {
      open_ = false;
      queue_.clear();
    }
    cv_.notify_all();
  }
  bool waitFor(std::unique_lock<std::mutex>& lock, std::size_t count, std::uint32_t timeoutMs) {
    return platform::CurrentClock().WaitUntil(lock, cv_, platform::DeadlineAfterMs(timeoutMs),
                                              [&] { return queue_.size() >= count || !open_; }) &&
           queue_.size() >= count;
  }

  LinkScript& script_;
  std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::uint8_t> queue_;
  bool open_ = false;
  int opens_ = 0;
  int closes_ = 0;
  int flushes_ = 0;
};

}  // namespace linkproto::testing

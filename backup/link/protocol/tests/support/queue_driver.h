#pragma once
// Test driver over a plain byte queue: what the test puts in is what the
// packet under test reads; Read takes exactly the bytes asked for or fails
// at once (nothing ever arrives later), writes are collected.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <vector>

#include "backup/link/protocol/link_driver.h"

namespace linkproto::testing {

class QueueDriver final : public LinkDriver {
 public:
  explicit QueueDriver(std::vector<std::uint8_t> incoming = {}) : queue_(incoming.begin(), incoming.end()) {}

  void Feed(const std::vector<std::uint8_t>& bytes) { queue_.insert(queue_.end(), bytes.begin(), bytes.end()); }
  std::size_t Queued() const { return queue_.size(); }
  const std::vector<std::uint8_t>& Written() const { return written_; }

  int Open() override { return 1; }
  int Close() override { return 1; }
  int IsOpen() override { return 1; }
  void Flush() override { queue_.clear(); }
  int Settings() override { return 1; }
  int Peek(std::uint8_t& byte, std::uint32_t) override {
    if (queue_.empty()) return 0;
    byte = queue_.front();
    return 1;
  }
  int Read(std::uint8_t* buffer, std::size_t count, std::uint32_t) override {
    if (queue_.size() < count) return 0;
    std::copy_n(queue_.begin(), count, buffer);
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(count));
    return 1;
  }
  int Write(const std::uint8_t* bytes, std::size_t count) override {
    written_.insert(written_.end(), bytes, bytes + count);
    return 1;
  }

 private:
  std::deque<std::uint8_t> queue_;
  std::vector<std::uint8_t> written_;
};

}  // namespace linkproto::testing

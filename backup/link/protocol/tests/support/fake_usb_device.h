#pragma once
// A calculator device for driver tests: the test hands it bytes that the
// driver's reader then receives, sees every raw write the writer made (one
// entry per call), and can unplug it or make calls fail or stay pending.
// Reads wait a few real milliseconds for bytes, like a device does.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "backup/link/protocol/usb_device_access.h"

namespace linkproto::testing {

class FakeUsbDevice final : public UsbDeviceAccess {
 public:
  // Device state that the test changes.
  bool attached = true;
  bool openFails = false;
  // Called with every raw write, outside the device's lock (a responder
  // answers by Deliver). The write is counted first, so WaitForWritten can
  // return while the writer is still in here: what the callback uses must
  // live until the driver has closed.
  std::function<void(const std::vector<std::uint8_t>&)> onWrite;

  std::optional<std::string> FindCalculator() override {
    std::lock_guard<std::mutex> l(m_);
    ++finds_;
    if (!attached) return std::nullopt;
    return std::string("fake:calculator");
  }
  void* Open(const std::string&) override {
    std::lock_guard<std::mutex> l(m_);
    if (openFails) return nullptr;
    ++opens_;
    unplugged_ = false;
    return &token_;
  }
  UsbIo Read(void*, std::uint8_t* buffer, std::uint32_t size, std::uint32_t& got) override {
    std::unique_lock<std::mutex> l(m_);
    got = 0;
    cv_.wait_for(l, std::chrono::milliseconds(5), [&] { return unplugged_ || !chunks_.empty() || pendingReads_ > 0; });
    if (unplugged_) return UsbIo::kFailed;
    if (failNextRead_) {
      failNextRead_ = false;
      return UsbIo::kFailed;
    }
    if (pendingReads_ > 0) {
      --pendingReads_;
      return UsbIo::kPending;
    }
    if (chunks_.empty()) return UsbIo::kDone;
    auto& chunk = chunks_.front();
    const std::size_t n = std::min<std::size_t>(size, chunk.size());
    std::copy_n(chunk.begin(), n, buffer);
    chunk.erase(chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n));
    if (chunk.empty()) chunks_.pop_front();
    got = static_cast<std::uint32_t>(n);
    return UsbIo::kDone;
  }
  UsbIo Write(void*, const std::uint8_t* bytes, std::uint32_t count, std::uint32_t& written) override {
    {
      std::lock_guard<std::mutex> l(m_);
      written = 0;
      if (unplugged_ || failWrites_) return UsbIo::kFailed;
      if (pendingWrites_ > 0) {
        --pendingWrites_;
        return UsbIo::kPending;
      }
      writes_.emplace_back(bytes, bytes + count);
      written = count;
      cv_.notify_all();
    }
    if (onWrite) onWrite(std::vector<std::uint8_t>(bytes, bytes + count));
    return UsbIo::kDone;
  }
  void Unplug(void*) override {
    std::lock_guard<std::mutex> l(m_);
    unplugged_ = true;
    cv_.notify_all();
  }
  void Release(void*) override {
    std::lock_guard<std::mutex> l(m_);
    ++releases_;
  }

  // Test side.
  void Deliver(std::vector<std::uint8_t> bytes) {
    std::lock_guard<std::mutex> l(m_);
    chunks_.push_back(std::move(bytes));
    cv_.notify_all();
  }
  void PullThePlug() { Unplug(nullptr); }
  void FailNextRead() {
    std::lock_guard<std::mutex> l(m_);
    failNextRead_ = true;
    cv_.notify_all();
  }
  void FailWrites() {
    std::lock_guard<std::mutex> l(m_);
    failWrites_ = true;
  }
  void PendingReads(int n) {
    std::lock_guard<std::mutex> l(m_);
    pendingReads_ = n;
  }
  void PendingWrites(int n) {
    std::lock_guard<std::mutex> l(m_);
    pendingWrites_ = n;
  }
  // Waits (real time) until the writes add up to `bytes`.
  bool WaitForWritten(std::size_t bytes, int realMs = 5000) {
    std::unique_lock<std::mutex> l(m_);
    return cv_.wait_for(l, std::chrono::milliseconds(realMs), [&] { return writtenLocked() >= bytes; });
  }
  std::vector<std::size_t> WriteSizes() const {
    std::lock_guard<std::mutex> l(m_);
    std::vector<std::size_t> sizes;
    for (const auto& w : writes_) sizes.push_back(w.size());
    return sizes;
  }
  std::vector<std::uint8_t> Written() const {
    std::lock_guard<std::mutex> l(m_);
    std::vector<std::uint8_t> all;
    for (const auto& w : writes_) all.insert(all.end(), w.begin(), w.end());
    return all;
  }
  int Opens() const { return opens_; }
  int Releases() const { return releases_; }
  int Finds() const { return finds_; }

 private:
  std::size_t writtenLocked() const {
    std::size_t n = 0;
    for (const auto& w : writes_) n += w.size();
    return n;
  }

  mutable std::mutex m_;
  std::condition_variable cv_;
  std::deque<std::vector<std::uint8_t>> chunks_;
  std::vector<std::vector<std::uint8_t>> writes_;
  bool unplugged_ = false;
  bool failNextRead_ = false;
  bool failWrites_ = false;
  int pendingReads_ = 0;
  int pendingWrites_ = 0;
  int opens_ = 0;
  int releases_ = 0;
  int finds_ = 0;
  int token_ = 0;
};

}  // namespace linkproto::testing

#include "updater/usb_link_port.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <cstring>

namespace kestrel {

namespace {
constexpr uint32_t kReadSliceMs = 50;

uint32_t elapsed(platform::Clock& clock, uint32_t start) {
  return platform::TicksElapsedMod28(start, static_cast<uint32_t>(clock.NowMs()));
}
}  // namespace

UsbLinkPort::UsbLinkPort(std::unique_ptr<platform::UsbChannel> channel, platform::Clock& clock, LinkFlags& flags)
    : channel_(std::move(channel)), clock_(clock), flags_(flags) {}

UsbLinkPort::~UsbLinkPort() { close(); }

void UsbLinkPort::failedOnDevice() {
  if (closed_) return;
  lost_ = true;
  // A write that timed out may close the channel itself (half a record
  // cannot be taken back), so what fails after it says nothing about the
  // device: only a failure before any time-out means the device is gone.
  if (!writeTimedOut_) gone_ = true;
}

void UsbLinkPort::broken(bool timedOut) {
  if (timedOut) writeTimedOut_ = true;
  failedOnDevice();
  flags_.linkBroken = 1;
  flags_.failed = 1;
}

int UsbLinkPort::write(const uint8_t* data, size_t n, bool ignoreFlags) {
  if (!channel_) {
    broken(false);
    return -1;
  }
  // A write waits for the calculator in real time, at most for what is left
  // of the limit. A run flag (for the cancel sequence, which ignores the
  // flags, only the end of the engine) ends a write that waits longer than
  // a short grace after it was set: a calculator that reads still gets the
  // piece whole, so the cancel can follow it; one that stopped reading
  // holds nothing up. An aborted run's cancel sequence waits only briefly
  // itself: a calculator that took no image will not take the cancel. Nor
  // will one that let a write time out: its cancel gets a few seconds.
  const uint32_t start = static_cast<uint32_t>(clock_.NowMs());
  uint32_t limit = kUsbLimitMs;
  if (ignoreFlags && flags_.abortOrTerminate()) {
    limit = kUsbCancelLimitMs;
  } else if (ignoreFlags && writeTimedOut_) {
    limit = kUsbCancelAfterTimeOutMs;
  }
  std::optional<std::chrono::steady_clock::time_point> flaggedAt;
  const platform::UsbWriteStop stop = [this, ignoreFlags, &flaggedAt] {
    if (!flags_.terminate && (ignoreFlags || !flags_.any())) return false;
    const auto now = std::chrono::steady_clock::now();
    if (!flaggedAt) flaggedAt = now;
    return now - *flaggedAt >= std::chrono::milliseconds(kUsbStopGraceMs);
  };
  for (size_t off = 0; off < n;) {
    if (!ignoreFlags && flags_.any()) return -1;
    const uint32_t spent = elapsed(clock_, start);
    const size_t piece = std::min(kUsbBufferBytes, n - off);
    if (spent >= limit || !channel_->Write(data + off, piece, limit - spent, stop)) {
      broken(spent >= limit || channel_->LastError() == platform::UsbError::kTimeout);
      return -1;
    }
    off += piece;
    // A block goes out whole only while no flag is set.
    if (off < n && flags_.any()) return -1;
  }
  return 0;
}

bool UsbLinkPort::readByte(uint8_t& out, uint32_t) {
  if (readPos_ < kUsbBufferBytes) {
    out = buffer_[readPos_++];
    return true;
  }
  if (flags_.any() || !channel_) return false;
  const uint32_t start = static_cast<uint32_t>(clock_.NowMs());
  uint8_t chunk[kUsbBufferBytes];
  for (;;) {
    const long n = channel_->Read(chunk, sizeof chunk, kReadSliceMs);
    if (n > 0) {
      // n bytes go to the end of the buffer; the first of them is given.
      readPos_ = kUsbBufferBytes - static_cast<size_t>(n);
      std::memcpy(buffer_.data() + readPos_, chunk, static_cast<size_t>(n));
      out = buffer_[readPos_++];
      return true;
    }
    if (n < 0 || elapsed(clock_, start) >= kUsbLimitMs) {
      if (n < 0) failedOnDevice();
      close();
      flags_.failed = 1;
      return false;
    }
    if (flags_.any()) return false;
  }
}

int UsbLinkPort::deviceIoctl(uint32_t code, const uint8_t* input, size_t n) {
  if (!channel_) return -1;
  return channel_->Control(code, input, n) ? 0 : -1;
}

void UsbLinkPort::resetLink() {
  readPos_ = kUsbBufferBytes;
  for (uint32_t value : {0u, 1u}) {
    const uint8_t input[4] = {static_cast<uint8_t>(value), 0, 0, 0};
    deviceIoctl(platform::kUsbControlReset, input, sizeof input);
  }
}

void UsbLinkPort::sendAbortRequest() {
  for (uint8_t value : {uint8_t{0}, uint8_t{1}}) deviceIoctl(platform::kUsbControlAbort, &value, 1);
}

void UsbLinkPort::close() {
  closed_ = true;
  if (channel_) channel_->Close();
}

}  // namespace kestrel

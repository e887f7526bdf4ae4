// Byte level of the update link: writing with the serial retry, raw reads
// with the CAN watch, escape decoding, and the waits for single control
// bytes.
#include "updater/frame_escape.h"
#include "updater/osupd_types.h"
#include "updater/update_link.h"

namespace kestrel {

namespace {
constexpr uint32_t kReadSliceMs = 20;
}

UpdateLink::UpdateLink(platform::Clock& clock, LinkFlags& flags, UpdateReporter& reporter)
    : clock_(clock), flags_(flags), reporter_(reporter) {}

void UpdateLink::resetRunState() {
  sendSeq_ = 0;
  recvSeq_ = 0;
  canCount_ = 0;
  canWatch_ = true;
  streaming_ = false;
  lostSeen_ = false;
  failureStatusPosted_ = false;
  cancelTriedAfterLoss_ = false;
}

bool UpdateLink::checkLost() {
  if (!port_ || !port_->lost()) return false;
  flags_.failed = 1;
  flags_.linkBroken = 1;
  if (!lostSeen_) {
    lostSeen_ = true;
    if (!failureStatusPosted_) postStatus(kStatusUnacknowledged);
  }
  return true;
}

uint32_t UpdateLink::tick() const { return static_cast<uint32_t>(clock_.NowMs()); }

uint32_t UpdateLink::elapsedSince(uint32_t startTick) const {
  return platform::TicksElapsedMod28(startTick, tick());
}

void UpdateLink::pause(uint32_t ms) { clock_.SleepMs(ms); }

void UpdateLink::postStatus(int code, uintptr_t data) {
  if (code == kStatusConnectFailed || code == kStatusCancelledByCalculator || code == kStatusUnacknowledged)
    failureStatusPosted_ = true;
  reporter_.post(OsupdStatusMessage, static_cast<uintptr_t>(code), static_cast<intptr_t>(data));
}

void UpdateLink::postProgress(int64_t done, int64_t total) {
  reporter_.post(OsupdProgressMessage, static_cast<uintptr_t>(done), static_cast<intptr_t>(total));
}

bool UpdateLink::sendBytes(const uint8_t* data, size_t n, bool ignoreFlags) {
  if (!port_) return false;
  if (!port_->isSerial()) {
    // USB writes stop as soon as a run flag is set, unless they are the
    // cancel sequence itself.
    if (!ignoreFlags && flags_.any()) return false;
    if (port_->write(data, n, ignoreFlags) == 0) return true;
    checkLost();
    return false;
  }
  // A serial port refuses a write its output queue cannot take whole; the
  // write is repeated until the queue has drained enough. A write that
  // ignores the flags (the cancel sequence) still gives up after the serial
  // write limit, so a port that never drains cannot hold the run forever.
  // A port whose line is gone will never drain: no repeat.
  const uint32_t start = tick();
  for (;;) {
    if (port_->write(data, n, ignoreFlags) == 0) return true;
    if (checkLost()) return false;
    if (!ignoreFlags && flags_.abortOrTerminate()) return false;
    if (flags_.terminate || elapsedSince(start) >= kSerialWriteLimitMs) return false;
    pause(1);
  }
}

bool UpdateLink::readByte(uint8_t& out, uint32_t waitMs) {
  if (!port_) return false;
  if (!port_->readByte(out, waitMs)) {
    checkLost();
    return false;
  }
  if (canWatch_ && out == kCan) {
    if (++canCount_ > kMaxCanInRow) {
      flags_.failed = 1;
      flags_.linkBroken = 1;
      flags_.abort = 1;
      postStatus(kStatusCancelledByCalculator);
    }
  } else {
    canCount_ = 0;
  }
  return true;
}

LogicalByte UpdateLink::readDecoded() {
  const uint32_t start = tick();
  auto nextRaw = [&](uint8_t& b) {
    for (;;) {
      if (flags_.any()) return false;
      const uint32_t elapsed = elapsedSince(start);
      if (elapsed >= kByteLimitMs) return false;
      if (readByte(b, std::min(kReadSliceMs, kByteLimitMs - elapsed))) return true;
    }
  };
  uint8_t b = 0;
  if (!nextRaw(b)) return {};
  if (b == kDle) {
    uint8_t escaped = 0;
    if (!nextRaw(escaped) || escaped < kEscapeOffset) return {};
    return {LogicalByte::kData, static_cast<uint8_t>(escaped - kEscapeOffset)};
  }
  if (isEscapedByte(b)) return {LogicalByte::kControl, b};
  return {LogicalByte::kData, b};
}

bool UpdateLink::waitAckNak(bool& ack) {
  uint32_t start = tick();
  for (;;) {
    if (flags_.any()) return false;
    const uint32_t elapsed = elapsedSince(start);
    if (elapsed >= kByteLimitMs) return false;
    uint8_t b = 0;
    if (!readByte(b, std::min(kReadSliceMs, kByteLimitMs - elapsed))) continue;
    if (b == kAck || b == kNak) {
      ack = b == kAck;
      return true;
    }
    start = tick();
  }
}

bool UpdateLink::waitStx() {
  uint32_t start = tick();
  for (;;) {
    if (flags_.any()) return false;
    const uint32_t elapsed = elapsedSince(start);
    if (elapsed >= kByteLimitMs) return false;
    uint8_t b = 0;
    if (!readByte(b, std::min(kReadSliceMs, kByteLimitMs - elapsed))) continue;
    if (b == kStx) return true;
    start = tick();
  }
}

bool UpdateLink::waitDleRun(uint32_t limitMs) {
  const uint32_t start = tick();
  int run = 0;
  for (;;) {
    if (flags_.abortOrTerminate() || lostSeen_) return false;
    const uint32_t elapsed = elapsedSince(start);
    if (elapsed >= limitMs) return false;
    uint8_t b = 0;
    if (!readByte(b, std::min(kReadSliceMs, limitMs - elapsed))) continue;
    run = b == kDle ? run + 1 : 0;
    if (run > 5) return true;
  }
}

bool UpdateLink::sendDleBurst() {
  if (!serial()) return true;
  for (int i = 0; i < 10; ++i)
    if (!sendByte(kDle)) return false;
  return true;
}

void UpdateLink::resetLink() {
  pause(100);
  if (port_) port_->resetLink();
}

}  // namespace kestrel

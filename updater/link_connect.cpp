// The connection handshake: on USB, find exactly one calculator through the
// outside USB library and open it; on a serial port, the ENQ and DLE runs.
#include <array>

#include "updater/frame_escape.h"
#include "updater/osupd_types.h"
#include "updater/update_link.h"

namespace kestrel {

namespace {
constexpr int kUsbPathBytes = 260;
constexpr uint32_t kEnumerateEveryMs = 10;
constexpr uint32_t kEnqEveryMs = 100;
}  // namespace

bool UpdateLink::connectUsb(const UsbAccess& usb, std::unique_ptr<LinkPort>& ownedUsb) {
  auto fail = [&] {
    // A device lost on the way has reported its failure already.
    if (lostSeen_) return false;
    postStatus(kStatusConnectFailed);
    pause(100);
    return false;
  };
  if (!usb.enumerate || !usb.open) return fail();
  std::array<char, kUsbPathBytes> path{};
  const uint32_t start = tick();
  for (;;) {
    if (flags_.any() || elapsedSince(start) >= kConnectLimitMs) return fail();
    path.fill(0);
    if (usb.enumerate(0, path.data(), kUsbPathBytes) >= 0) break;
    pause(kEnumerateEveryMs);
  }
  pause(100);
  std::array<char, kUsbPathBytes> second{};
  if (usb.enumerate(1, second.data(), kUsbPathBytes) >= 0) return fail();
  path.back() = 0;
  ownedUsb = usb.open(path.data());
  if (!ownedUsb) return fail();
  setPort(ownedUsb.get());
  resetLink();
  pause(200);
  for (int i = 0; i < 10; ++i) {
    if (!sendByte(kDle)) return fail();
  }
  return true;
}

bool UpdateLink::connectSerial() {
  auto fail = [&] {
    if (lostSeen_) return false;
    postStatus(kStatusConnectFailed);
    pause(100);
    return false;
  };
  if (!port_) return fail();
  port_->purgeOutput();
  port_->purgeInput();
  const uint32_t start = tick();
  uint32_t lastEnq = start;
  bool first = true;
  int enqRun = 0, dleRun = 0;
  for (;;) {
    if (flags_.abortOrTerminate() || lostSeen_ || elapsedSince(start) >= kConnectLimitMs) return fail();
    if (first || elapsedSince(lastEnq) >= kEnqEveryMs) {
      first = false;
      lastEnq = tick();
      sendByte(kEnq);
    }
    uint8_t b = 0;
    if (!readByte(b, 10)) continue;
    enqRun = b == kEnq ? enqRun + 1 : 0;
    dleRun = b == kDle ? dleRun + 1 : 0;
    if (dleRun > 5) break;
    if (enqRun > 5) {
      // A line that hangs up here is not written to nine more times.
      for (int i = 0; i < 10; ++i) {
        if (!sendByte(kEnq) && lostSeen_) return fail();
      }
      if (!waitDleRun(kDleRunLimitMs)) return fail();
      break;
    }
  }
  for (int i = 0; i < 10; ++i) {
    if (!sendByte(kDle) && lostSeen_) return fail();
  }
  return true;
}

}  // namespace kestrel

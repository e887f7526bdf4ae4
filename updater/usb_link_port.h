#pragma once
// The calculator's USB device as the engine uses it: writes in pieces of
// 4096 bytes that stop on a run flag, reads through a 4096-byte receive
// buffer, and the two driver control requests. Limits of 60 s are measured
// on the engine's clock; the device is read in short slices so a set flag
// ends a wait at once, and a write that waits for the device ends soon
// after a flag is set.
#include <array>
#include <memory>

#include "platform/clock.h"
#include "platform/usb_provider.h"
#include "updater/link_flags.h"
#include "updater/link_port.h"

namespace kestrel {

constexpr size_t kUsbBufferBytes = 4096;
constexpr uint32_t kUsbLimitMs = 60000;
// The cancel sequence of a run that was aborted or is ending.
constexpr uint32_t kUsbCancelLimitMs = 1000;
// The cancel sequence once a write has timed out: a calculator that took
// nothing for a minute gets a few seconds more, not another minute.
constexpr uint32_t kUsbCancelAfterTimeOutMs = 3000;
// How long a write that waits for the calculator goes on after a run flag
// was set (real time).
constexpr uint32_t kUsbStopGraceMs = 500;

class UsbLinkPort final : public LinkPort {
 public:
  UsbLinkPort(std::unique_ptr<platform::UsbChannel> channel, platform::Clock& clock, LinkFlags& flags);
  ~UsbLinkPort() override;

  bool isSerial() const override { return false; }
  int write(const uint8_t* data, size_t n, bool ignoreFlags) override;
  bool readByte(uint8_t& out, uint32_t waitMs) override;
  void resetLink() override;
  void purgeInput() override { readPos_ = kUsbBufferBytes; }
  void purgeOutput() override {}
  bool setSpeed(uint32_t) override { return false; }
  void sendAbortRequest() override;
  // True once a read or write of the device failed (unplugged, or gone
  // from the bus); a device closed here after a time-out is not lost.
  bool lost() const override { return lost_; }
  // True once the device itself failed or went away; a calculator that
  // only stopped taking data in time is lost to the run but not gone.
  bool gone() const override { return gone_; }
  void close() override;

  // UsbDeviceIoctl: the bytes returned (0 here), or -1.
  int deviceIoctl(uint32_t code, const uint8_t* input, size_t n);

  // Receive buffer state, for tests: bytes sit at the end of the buffer.
  size_t readPosition() const { return readPos_; }
  const std::array<uint8_t, kUsbBufferBytes>& buffer() const { return buffer_; }

 private:
  void failedOnDevice();
  void broken(bool timedOut);
  std::unique_ptr<platform::UsbChannel> channel_;
  platform::Clock& clock_;
  LinkFlags& flags_;
  std::array<uint8_t, kUsbBufferBytes> buffer_{};
  size_t readPos_ = kUsbBufferBytes;
  bool lost_ = false;
  bool gone_ = false;
  bool closed_ = false;
  bool writeTimedOut_ = false;
};

}  // namespace kestrel

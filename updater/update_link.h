#pragma once
// The update protocol's link layer on the engine thread: raw and decoded
// bytes with the CAN watch, framed packets with sequence numbers and sums,
// acknowledgement on a serial port, raw blocks on USB, block transfers, the
// result wait, the cancel sequence and the connection handshake.
//
// Every wait ends early when the abort, failed or terminate flag is set,
// and all time limits are measured on the injected clock, so tests pass
// minutes in milliseconds. Failures post their status (0, 1, 2) through the
// reporter as the protocol requires; nothing here throws.
//
// A channel that is lost (the calculator hung up or was unplugged) fails
// the run at once as a read/write failure: status 2, posted once, unless
// the run already reported its failure; no write to it is repeated.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "updater/link_flags.h"
#include "updater/link_port.h"
#include "updater/update_reporter.h"

namespace kestrel {

// Time limits of the protocol.
constexpr uint32_t kConnectLimitMs = 180000;
constexpr uint32_t kDleRunLimitMs = 60000;
constexpr uint32_t kByteLimitMs = 60000;
constexpr uint32_t kCancelPauseMs = 500;
constexpr uint32_t kSerialWriteLimitMs = 15000;
constexpr int kSendAttempts = 3;
constexpr int kMaxReceiveFailures = 3;
constexpr int kResultReceptions = 4;
constexpr int kMaxCanInRow = 5;
constexpr size_t kRawBlockData = 4096;
constexpr uint8_t kRawImageCommand = 1;
constexpr uint8_t kRawCancelCommand = 15;

// How the USB connection finds and opens the calculator: the outside USB
// library's enumeration and the device path opened as a byte channel.
struct UsbAccess {
  std::function<int(int index, char* path, int pathBytes)> enumerate;
  std::function<std::unique_ptr<LinkPort>(const std::string& path)> open;
};

// One decoded byte: data, an unescaped control byte, or nothing.
struct LogicalByte {
  enum Kind { kData, kControl, kNone } kind = kNone;
  uint8_t value = 0;
};

class UpdateLink {
 public:
  UpdateLink(platform::Clock& clock, LinkFlags& flags, UpdateReporter& reporter);

  // The channel in use; the link does not own it.
  void setPort(LinkPort* port) { port_ = port; }
  LinkPort* port() const { return port_; }
  bool serial() const { return port_ && port_->isSerial(); }

  // Start of a run: sequence numbers 0, CAN count 0, watch set, not streaming.
  void resetRunState();
  void resetSequences() { sendSeq_ = 0; recvSeq_ = 0; }
  void setStreaming(bool on) { streaming_ = on; }
  bool streaming() const { return streaming_; }
  uint8_t sendSeq() const { return sendSeq_; }
  uint8_t recvSeq() const { return recvSeq_; }

  // Clock helpers: ticks on the 2^28 ms scale the limits use.
  uint32_t tick() const;
  uint32_t elapsedSince(uint32_t startTick) const;
  void pause(uint32_t ms);

  // Connection. USB: usb finds and opens the device, which ownedUsb then
  // holds and the link uses. Serial: the port set before. On failure posts
  // status 0 and pauses 100 ms.
  bool connectUsb(const UsbAccess& usb, std::unique_ptr<LinkPort>& ownedUsb);
  bool connectSerial();

  // Byte level.
  bool sendBytes(const uint8_t* data, size_t n, bool ignoreFlags = false);
  bool sendByte(uint8_t b) { return sendBytes(&b, 1); }
  bool readByte(uint8_t& out, uint32_t waitMs = 20);
  LogicalByte readDecoded();
  // true ACK, false NAK; nullopt-like answer via ok=false when no answer.
  bool waitAckNak(bool& ack);
  bool waitStx();
  bool waitDleRun(uint32_t limitMs);
  // Ten DLE bytes (serial only); false at the first that does not go out.
  bool sendDleBurst();
  void resetLink();

  // Packets.
  bool sendPacket(uint8_t command, const uint8_t* data, size_t length);
  bool sendPacket32(uint8_t command, uint32_t value);
  // capacity < 0 means 512; on success capacity holds the length received.
  bool receivePacket(uint8_t& command, int& capacity, uint8_t* data);
  bool sendRawBlock(uint8_t command, const uint8_t* data, size_t length);

  // Blocks.
  bool sendData(const uint8_t* data, size_t size, int64_t progressStart, int64_t progressTotal);
  int64_t receiveData(uint8_t* buffer, size_t size, int64_t progressStart, int64_t progressTotal);
  bool waitResult(uint32_t& value);

  void sendCancel();

  // True, with the run failed and status 2 posted once, when the channel is
  // lost.
  bool checkLost();
  bool lostSeen() const { return lostSeen_; }
  // Whether the device itself went away during the run (not a calculator
  // that cancelled or stopped answering in time).
  bool deviceGone() const { return port_ && port_->gone(); }

  void postStatus(int code, uintptr_t data = 0);
  void postProgress(int64_t done, int64_t total);
  UpdateReporter& reporter() { return reporter_; }
  LinkFlags& flags() { return flags_; }
  platform::Clock& clock() { return clock_; }

 private:
  platform::Clock& clock_;
  LinkFlags& flags_;
  UpdateReporter& reporter_;
  LinkPort* port_ = nullptr;
  uint8_t sendSeq_ = 0;
  uint8_t recvSeq_ = 0;
  bool streaming_ = false;
  int canCount_ = 0;
  bool canWatch_ = true;
  bool lostSeen_ = false;
  bool failureStatusPosted_ = false;
  bool cancelTriedAfterLoss_ = false;
};

}  // namespace kestrel

#pragma once
// The link protocol's module state. One connection exists at a time, so the
// sequence counters and the device information of the last handshake are
// module-wide, as are the cancel flag that the exchange's progress dialog
// sets and the protocol reads between packets.
//
// The counters and device information are written only inside a
// conversation (serialised by the exchange lock); readers outside one (the
// version checks after a connect) see the last handshake's values.
#include <array>
#include <atomic>
#include <cstdint>

#include "platform/event.h"

// The cancel flag as an int that also wakes waiters: setting it sets an
// event, so a wait for the calculator's next byte ends at once instead of
// sleeping out its time-out (a calculator gone quiet could otherwise hold a
// cancelled exchange for minutes).
class LinkCancelFlag {
 public:
  LinkCancelFlag& operator=(int value) {
    value_ = value;
    if (value) raised_.Set();
    else raised_.Reset();
    return *this;
  }
  operator int() const { return value_.load(); }
  // Set while the flag is; for waits that wait on other events too.
  platform::Event& Raised() { return raised_; }

 private:
  std::atomic<int> value_{0};
  platform::Event raised_{platform::EventReset::kManual};
};

// Set by the Cancel button of a transfer's progress dialog (from the UI
// thread), cleared before each progress dialog runs.
extern LinkCancelFlag ExchangeCancelFlag;

namespace linkproto {

struct LinkSessionState {
  // Written into every control, command and block packet the PC sends;
  // raised when such a packet is acknowledged.
  std::uint8_t sendCounter = 0;
  // What the next packet from the calculator must carry; written into the
  // PC's ACK and NAK packets, raised with every ACK sent.
  std::uint8_t receiveCounter = 0;
  // Data bytes 4 to 11 of the device-information command.
  std::array<std::uint8_t, 8> deviceInfo1{};
  // Data byte 19 of it.
  std::uint32_t deviceInfoByte = 0;
  // Data bytes 20 to 27 of it: the calculator's OS version text.
  std::array<std::uint8_t, 8> deviceOsVersion{};
};

LinkSessionState& LinkState();

}  // namespace linkproto

#pragma once
// The "sim:PATH" USB backend: a simulated calculator served on a Unix-domain
// socket. Everything crosses as records: a kind byte (0 data, 1 control), a
// 32-bit little-endian payload length, the payload. Data boundaries mean
// nothing; a control payload is the 32-bit little-endian control code and
// the control's input bytes. A device is present while its socket accepts a
// connection (the presence probe connects and closes at once, sending
// nothing); closing the connection is unplugging.
#include <cstdint>
#include <vector>

#include "platform/usb_provider.h"

namespace platform {

inline constexpr std::uint8_t kSimRecordData = 0;
inline constexpr std::uint8_t kSimRecordControl = 1;
// A record longer than this from the peer is a framing fault, not data.
inline constexpr std::uint32_t kSimMaxRecordBytes = 1u << 24;

UsbBackend& SimUsbBackend();

// The bytes of one record (for tests of the record format).
std::vector<std::uint8_t> SimRecord(std::uint8_t kind, const std::uint8_t* payload, std::size_t n);

}  // namespace platform

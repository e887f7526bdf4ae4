#pragma once
// The "usb:VID:PID" USB backend: a calculator on the bus, reached through
// libusb-1.0 with bulk transfers on the first interface's bulk endpoints.
// VID and PID are hexadecimal. The driver's reset request (0x220008 with
// 1) clears a halt on both endpoints; the abort request has nothing to
// cancel with synchronous transfers and succeeds. Built without libusb,
// the backend finds no device.
#include <optional>
#include <string>

#include "platform/usb_provider.h"

namespace platform {

struct UsbIds {
  unsigned vendor = 0;
  unsigned product = 0;
  std::optional<std::string> position;  // "bus.address" of a found device
};

// Parses "usb:VVVV:PPPP" or a found path "usb:VVVV:PPPP@bus.address";
// nullopt when malformed.
std::optional<UsbIds> ParseUsbEntry(const std::string& entryOrPath);

UsbBackend& LibusbBackend();

}  // namespace platform

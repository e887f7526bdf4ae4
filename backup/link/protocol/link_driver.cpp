/*
 * Maps a driver name, matched exactly and with regard to case, to a new driver the caller owns.
 */
#include "backup/link/protocol/link_driver.h"

#include "backup/link/protocol/null_serial_driver.h"
#include "backup/link/protocol/usb_driver.h"

std::unique_ptr<LinkDriver> LinkDriver::Create(std::string_view name) {
  if (name == "USB") return std::make_unique<UsbDriver>();
  if (name == "SERIAL") return std::make_unique<NullSerialDriver>();
  return nullptr;
}

/*
 * Picks a USB backend by the prefix of an entry or path. UsbFindDevice turns an index in the
 * device list into a path, and UsbOpenDevice chooses the backend again from that path, so a found
 * path must keep its prefix.
 */
#include "platform/usb_provider.h"

#include "platform/device_settings.h"
#include "platform/usb_libusb_backend.h"
#include "platform/usb_sim_backend.h"

namespace platform {

UsbBackend* UsbBackendFor(const std::string& entryOrPath) {
  if (entryOrPath.rfind("sim:", 0) == 0) return &SimUsbBackend();
  if (entryOrPath.rfind("usb:", 0) == 0) return &LibusbBackend();
  return nullptr;
}

std::optional<std::string> UsbFindDevice(const std::vector<std::string>& devices, int index) {
  if (index < 0 || static_cast<size_t>(index) >= devices.size()) return std::nullopt;
  const std::string& entry = devices[static_cast<size_t>(index)];
  UsbBackend* backend = UsbBackendFor(entry);
  if (!backend) return std::nullopt;
  // Counts equal entries before this one, so that identical calculators map to different devices:
  // in the list A, B, A, index 2 asks for occurrence 1 of A.
  int occurrence = 0;
  for (int i = 0; i < index; ++i)
    if (devices[static_cast<size_t>(i)] == entry) ++occurrence;
  return backend->Find(entry, occurrence);
}

std::optional<std::string> UsbFindDevice(int index) { return UsbFindDevice(UsbDeviceList(), index); }

std::unique_ptr<UsbChannel> UsbOpenDevice(const std::string& path, UsbError* error) {
  UsbBackend* backend = UsbBackendFor(path);
  if (!backend) {
    if (error) *error = UsbError::kNoDevice;
    return nullptr;
  }
  UsbError local = UsbError::kNone;
  auto channel = backend->Open(path, &local);
  if (error) *error = local;
  return channel;
}

}  // namespace platform

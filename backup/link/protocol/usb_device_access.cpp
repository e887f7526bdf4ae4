#include "backup/link/protocol/usb_device_access.h"

#include "platform/usb_library.h"
#include "platform/usb_provider.h"

namespace linkproto {

namespace {

// The provider's procedures report every failure as a device error: its
// reads return success with 0 bytes when nothing arrived.
class UsbwalkAccess final : public UsbDeviceAccess {
 public:
  std::optional<std::string> FindCalculator() override {
    char path[1024];
    if (QDEnumUsbA(0, path, sizeof path) < 0) return std::nullopt;
    return std::string(path);
  }
  void* Open(const std::string& path) override { return QDOpenUsb(path.c_str()); }
  UsbIo Read(void* handle, std::uint8_t* buffer, std::uint32_t size, std::uint32_t& got) override {
    // The driver stops its reader with Unplug, so a channel that Close
    // wakes is read without a time limit: no timer armed and no empty
    // return per packet on the reader's road.
    auto* channel = static_cast<platform::UsbChannel*>(handle);
    if (channel && channel->CloseEndsWaitingRead()) {
      got = 0;
      const long n = channel->Read(buffer, size, platform::kUsbWaitForData);
      if (n < 0) return UsbIo::kFailed;
      got = static_cast<std::uint32_t>(n);
      return UsbIo::kDone;
    }
    return QDReadUsb(handle, buffer, size, &got) ? UsbIo::kDone : UsbIo::kFailed;
  }
  UsbIo Write(void* handle, const std::uint8_t* bytes, std::uint32_t count, std::uint32_t& written) override {
    return QDWriteUsb(handle, bytes, count, &written) ? UsbIo::kDone : UsbIo::kFailed;
  }
  void Unplug(void* handle) override {
    // A handle of the procedures is a provider channel, whose Close is safe
    // beside a read or write of another thread.
    if (handle) static_cast<platform::UsbChannel*>(handle)->Close();
  }
  void Release(void* handle) override { QDCloseUsb(handle); }
};

}  // namespace

UsbDeviceAccess& UsbwalkDeviceAccess() {
  static UsbwalkAccess access;
  return access;
}

}  // namespace linkproto

#pragma once
// How the USB driver reaches the calculator's device: finding it, opening
// its path, raw reads and writes, and stopping a handle. The driver's
// threads call Read and Write; Unplug may come from any thread while they
// do, and Release only once no thread uses the handle any more.
//
// UsbwalkDeviceAccess is the real one, over the outside USB library's
// procedures (QDEnumUsbA, QDReadUsb, QDWriteUsb) of the platform layer;
// tests give the driver a device of their own.
#include <cstdint>
#include <optional>
#include <string>

namespace linkproto {

// Outcome of one raw read or write: done (possibly with 0 bytes), still
// pending or empty (try again), or a device error.
enum class UsbIo { kDone, kPending, kFailed };

class UsbDeviceAccess {
 public:
  virtual ~UsbDeviceAccess() = default;
  // The device path of calculator 0 when one is attached.
  virtual std::optional<std::string> FindCalculator() = 0;
  // Opens a device path for reading and writing; nullptr on failure.
  virtual void* Open(const std::string& path) = 0;
  // Reads up to `size` bytes; may wait briefly for the first.
  virtual UsbIo Read(void* handle, std::uint8_t* buffer, std::uint32_t size, std::uint32_t& got) = 0;
  virtual UsbIo Write(void* handle, const std::uint8_t* bytes, std::uint32_t count, std::uint32_t& written) = 0;
  // Makes every pending and later read and write on the handle fail.
  virtual void Unplug(void* handle) = 0;
  // Frees the handle.
  virtual void Release(void* handle) = 0;
};

UsbDeviceAccess& UsbwalkDeviceAccess();

}  // namespace linkproto

#pragma once
// The USB provider: finds the calculators named by the device settings and
// opens a byte channel to one of them. Backends are chosen per device entry
// by its prefix: "sim:PATH" (a Unix-domain socket served by a simulated
// calculator) and "usb:VID:PID" (a device on the bus, through libusb).
//
// A device path, as UsbFindDevice reports it and UsbOpenDevice takes it, is
// the device entry itself ("sim:/tmp/calc.sock"), or for "usb:" entries the
// entry with the bus position added ("usb:07CF:6101@1.4"), so that a path
// names one device even when two alike are attached.
//
// Channels are used by one thread at a time; Close may come from any
// thread that owns the channel, and ends a read or write that waits. Waits
// are in real time: callers measure their protocol limits on their own
// clock and read in short slices; every write is bounded by its time-out.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Driver control codes: device type 0x22, buffered, any access.
inline constexpr std::uint32_t kUsbControlReset = 0x220008;  // 32-bit input: 0, then 1
inline constexpr std::uint32_t kUsbControlAbort = 0x220018;  // one-byte input: 0, then 1

// kPermissionDenied: the device is there but this user may not open it
// (no udev rule giving the seat's user access).
enum class UsbError { kNone, kTimeout, kNoDevice, kBusy, kBadFrame, kNotSupported, kIo, kPermissionDenied };

// Asked while a write waits for the device; true ends the write.
using UsbWriteStop = std::function<bool()>;

// How long a control request waits for the device (or for a write of
// another thread) at most.
inline constexpr std::uint32_t kUsbControlWaitMs = 5000;
// The longest single wait inside a write, so that its stop is heard soon.
inline constexpr std::uint32_t kUsbWriteSliceMs = 50;

class UsbChannel {
 public:
  virtual ~UsbChannel() = default;

  // Reads up to `max` bytes, waiting at most `timeoutMs` for the first.
  // Returns the count (0 when the time passed), or -1 when the device is
  // gone or failed (LastError tells).
  virtual long Read(std::uint8_t* buffer, std::size_t max, std::uint32_t timeoutMs) = 0;

  // Writes all n bytes, waiting at most `timeoutMs` in all for the device
  // to take them, and less when `stop` (asked between short waits) answers
  // true. False when the device is gone or failed, or with kTimeout when it
  // took too little in time or the write was stopped. A write that ends
  // part way through a transfer that cannot be taken back (a sim record)
  // closes the channel: the device would read the next write as the rest.
  virtual bool Write(const std::uint8_t* data, std::size_t n, std::uint32_t timeoutMs, const UsbWriteStop& stop) = 0;

  // A driver control request (kUsbControlReset, kUsbControlAbort) with its
  // input bytes; false when not delivered within kUsbControlWaitMs.
  virtual bool Control(std::uint32_t code, const std::uint8_t* input, std::size_t n) = 0;

  // Unplugs: the channel fails every call afterwards. Safe to repeat.
  virtual void Close() = 0;

  virtual UsbError LastError() const = 0;
  virtual std::string ErrorDetail() const = 0;

  // Whether Close from another thread ends a Read that is waiting. Only
  // then may Read be given kUsbWaitForData: the reader then sleeps until
  // bytes come, the device goes or Close, with no time limit to keep.
  virtual bool CloseEndsWaitingRead() const { return false; }
};

// Read's time-out for "until data comes" (see CloseEndsWaitingRead).
inline constexpr std::uint32_t kUsbWaitForData = 0xFFFFFFFF;

// One device entry's backend.
class UsbBackend {
 public:
  virtual ~UsbBackend() = default;
  // The device path when the entry's device is attached now; `occurrence`
  // counts earlier entries of the list equal to this one (the second
  // "usb:07CF:6101" entry means the second such device).
  virtual std::optional<std::string> Find(const std::string& entry, int occurrence) = 0;
  virtual std::unique_ptr<UsbChannel> Open(const std::string& path, UsbError* error) = 0;
};

// The backend for an entry or path by its prefix; nullptr for unknown ones.
UsbBackend* UsbBackendFor(const std::string& entryOrPath);

// The path of device `index` (0 first) of the list, when it is attached.
std::optional<std::string> UsbFindDevice(const std::vector<std::string>& devices, int index);
// Same over the device settings (UsbDeviceList).
std::optional<std::string> UsbFindDevice(int index);

// Opens a device path; nullptr on failure with the reason in `error`.
std::unique_ptr<UsbChannel> UsbOpenDevice(const std::string& path, UsbError* error = nullptr);

}  // namespace platform

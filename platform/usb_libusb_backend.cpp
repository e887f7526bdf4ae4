/*
 * Finds a USB device by its ids and moves data over its bulk endpoints. Find takes a bare entry
 * and appends the bus position of a match; Open accepts either form and walks the bus again
 * through the same helper. An opened handle passes through claim into a LibusbChannel, which owns
 * it until Close. One libusb context, made at first use, serves the whole process. Without
 * ROMWRIGHT_HAVE_LIBUSB, a substitute backend finds nothing and refuses to open.
 */
#include "platform/usb_libusb_backend.h"

#include <chrono>
#include <cstdio>
#include <mutex>

#ifdef ROMWRIGHT_HAVE_LIBUSB
#include <libusb.h>
#endif

namespace platform {

namespace {

// Accepts one to four hex digits in either case, so the result fits 16 bits. "1aF" builds up as
// 0x1, 0x1a, 0x1af.
std::optional<unsigned> hex16(const std::string& s) {
  if (s.empty() || s.size() > 4) return std::nullopt;
  unsigned v = 0;
  for (char c : s) {
    v <<= 4;
    if (c >= '0' && c <= '9') v |= unsigned(c - '0');
    else if (c >= 'a' && c <= 'f') v |= unsigned(c - 'a' + 10);
    else if (c >= 'A' && c <= 'F') v |= unsigned(c - 'A' + 10);
    else return std::nullopt;
  }
  return v;
}

}  // namespace

std::optional<UsbIds> ParseUsbEntry(const std::string& entryOrPath) {
  if (entryOrPath.rfind("usb:", 0) != 0) return std::nullopt;
  std::string rest = entryOrPath.substr(4);
  UsbIds ids;
  if (const size_t at = rest.find('@'); at != std::string::npos) {
    const std::string position = rest.substr(at + 1);
    const size_t dot = position.find('.');
    // Exactly one dot with digits on both sides is required: "1.5" passes, while ".5", "1." and
    // "1.2.3" make the whole entry malformed.
    if (dot == std::string::npos || dot == 0 || dot + 1 == position.size() ||
        position.find_first_not_of("0123456789.") != std::string::npos || position.find('.', dot + 1) != std::string::npos)
      return std::nullopt;
    ids.position = position;
    rest.resize(at);
  }
  // Splits at the first colon; a second one would end up in the product part, where hex16 refuses
  // it.
  const size_t colon = rest.find(':');
  if (colon == std::string::npos) return std::nullopt;
  const auto vendor = hex16(rest.substr(0, colon));
  const auto product = hex16(rest.substr(colon + 1));
  if (!vendor || !product) return std::nullopt;
  ids.vendor = *vendor;
  ids.product = *product;
  return ids;
}

#ifdef ROMWRIGHT_HAVE_LIBUSB

namespace {

libusb_context* context() {
  static std::once_flag once;
  static libusb_context* ctx = nullptr;
  // Initialisation is tried once per process. If it fails, ctx stays null and later searches find
  // no device.
  std::call_once(once, [] {
    if (libusb_init(&ctx) != 0) ctx = nullptr;
  });
  return ctx;
}

// The system assigns the address when a device is attached, so a found path can go stale once the
// device is plugged in again.
std::string positionOf(libusb_device* dev) {
  return std::to_string(libusb_get_bus_number(dev)) + "." + std::to_string(libusb_get_device_address(dev));
}

// The matching devices, in bus order; the caller unreferences the list.
template <typename Fn>
void forEachMatch(const UsbIds& ids, Fn fn) {
  libusb_context* ctx = context();
  if (!ctx) return;
  libusb_device** list = nullptr;
  const ssize_t count = libusb_get_device_list(ctx, &list);
  if (count < 0) return;
  for (ssize_t i = 0; i < count; ++i) {
    libusb_device_descriptor d{};
    if (libusb_get_device_descriptor(list[i], &d) != 0) continue;
    if (d.idVendor != ids.vendor || d.idProduct != ids.product) continue;
    // The callback returns true to go on to the next match and false to end the walk.
    if (!fn(list[i])) break;
  }
  // The 1 also drops the list's reference on each device, so a callback that keeps a device beyond
  // the walk must take its own reference.
  libusb_free_device_list(list, 1);
}

class LibusbChannel final : public UsbChannel {
 public:
  LibusbChannel(libusb_device_handle* h, int iface, unsigned char in, unsigned char out)
      : h_(h), iface_(iface), in_(in), out_(out) {}
  ~LibusbChannel() override {
    Close();
  }

  long Read(std::uint8_t* buffer, std::size_t max, std::uint32_t timeoutMs) override {
    if (!h_) return fail(UsbError::kNoDevice, "closed");
    int got = 0;
    // libusb takes the length as an int, hence the cap of 1 MiB per call; a larger request returns
    // less than asked. A timeout of 0 would mean waiting without limit to libusb, so it becomes 1
    // ms.
    const int rc = libusb_bulk_transfer(h_, in_, buffer, static_cast<int>(std::min<std::size_t>(max, 1 << 20)), &got,
                                        timeoutMs ? timeoutMs : 1);
    // A timeout counts as success, because part of the data may have arrived; got is 0 when none
    // did.
    if (rc == 0 || (rc == LIBUSB_ERROR_TIMEOUT)) return got;
    return fail(rc == LIBUSB_ERROR_NO_DEVICE ? UsbError::kNoDevice : UsbError::kIo, libusb_error_name(rc));
  }

  // Bulk transfers of one slice each, so that a stop is heard between them;
  // a transfer that times out reports what it sent, and the next goes on
  // from there.
  bool Write(const std::uint8_t* data, std::size_t n, std::uint32_t timeoutMs, const UsbWriteStop& stop) override {
    // fail returns -1, so this records the error and yields false.
    if (!h_) return fail(UsbError::kNoDevice, "closed") >= 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::size_t sent = 0;
    while (sent < n) {
      // Rounding up keeps a remainder such as 0.3 ms as 1 rather than 0, so the write does not
      // give up early and libusb is not handed 0, its value for no limit.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      // A requested stop and a passed deadline both end as kTimeout, though earlier slices may
      // already have been sent. With timeoutMs 0, a write that has data fails before its first
      // transfer.
      if (left <= 0 || (stop && stop())) {
        fail(UsbError::kTimeout, "the calculator takes no data");
        return false;
      }
      int done = 0;
      const int rc = libusb_bulk_transfer(h_, out_, const_cast<std::uint8_t*>(data + sent),
                                          static_cast<int>(std::min<std::size_t>(n - sent, 1 << 20)), &done,
                                          static_cast<unsigned>(std::min<long long>(left, kUsbWriteSliceMs)));
      sent += static_cast<std::size_t>(done);
      if (rc != 0 && rc != LIBUSB_ERROR_TIMEOUT) {
        fail(rc == LIBUSB_ERROR_NO_DEVICE ? UsbError::kNoDevice : UsbError::kIo, libusb_error_name(rc));
        return false;
      }
    }
    return true;
  }

  bool Control(std::uint32_t code, const std::uint8_t* input, std::size_t n) override {
    if (!h_) return false;
    // A reset with no input, or with a zero first byte, succeeds without touching the endpoints.
    if (code == kUsbControlReset) {
      if (n >= 1 && input[0] != 0) {
        libusb_clear_halt(h_, in_);
        libusb_clear_halt(h_, out_);
      }
      return true;
    }
    return code == kUsbControlAbort;
  }

  // A null h_ marks the channel as closed, which lets the destructor call this again after an
  // explicit Close. The lock keeps two closings from releasing the same handle twice.
  void Close() override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!h_) return;
    libusb_release_interface(h_, iface_);
    libusb_close(h_);
    h_ = nullptr;
  }

  UsbError LastError() const override { return error_; }
  std::string ErrorDetail() const override { return detail_; }

 private:
  // Returns -1 so that Read can pass it straight on. A later success does not clear the error;
  // LastError keeps the latest failure.
  long fail(UsbError e, const char* detail) {
    error_ = e;
    detail_ = detail;
    return -1;
  }

  std::mutex mutex_;
  libusb_device_handle* h_;
  int iface_;
  unsigned char in_, out_;
  UsbError error_ = UsbError::kNone;
  std::string detail_;
};

class Backend final : public UsbBackend {
 public:
  std::optional<std::string> Find(const std::string& entry, int occurrence) override {
    const auto ids = ParseUsbEntry(entry);
    // Only a bare entry is searched for; one that already carries a position is refused.
    if (!ids || ids->position) return std::nullopt;
    std::optional<std::string> found;
    int seen = 0;
    forEachMatch(*ids, [&](libusb_device* dev) {
      // Skips the matches before the wanted one: with occurrence 1, the first device sees 0 < 1
      // and is passed over, and the second is taken.
      if (seen++ < occurrence) return true;
      found = entry + "@" + positionOf(dev);
      return false;
    });
    return found;
  }

  std::unique_ptr<UsbChannel> Open(const std::string& path, UsbError* error) override {
    auto set = [&](UsbError e) {
      if (error) *error = e;
    };
    const auto ids = ParseUsbEntry(path);
    if (!ids) {
      set(UsbError::kNoDevice);
      return nullptr;
    }
    libusb_device* chosen = nullptr;
    forEachMatch(*ids, [&](libusb_device* dev) {
      // A path without a position opens the first device with matching ids.
      if (ids->position && *ids->position != positionOf(dev)) return true;
      // This reference keeps the device alive after the list is freed; it is dropped once opening
      // is done.
      chosen = libusb_ref_device(dev);
      return false;
    });
    if (!chosen) {
      set(UsbError::kNoDevice);
      return nullptr;
    }
    libusb_device_handle* h = nullptr;
    const int rc = libusb_open(chosen, &h);
    std::unique_ptr<UsbChannel> channel;
    if (rc == LIBUSB_ERROR_ACCESS) {
      set(UsbError::kPermissionDenied);
      warnPermissionDenied(path);
    } else if (rc != 0) {
      set(rc == LIBUSB_ERROR_BUSY ? UsbError::kBusy : UsbError::kIo);
    } else {
      // claim takes over h whatever the outcome: it goes into the channel or is closed there.
      channel = claim(chosen, h, error);
    }
    // An open handle holds its own reference to the device, so this one can go on success as well
    // as on failure.
    libusb_unref_device(chosen);
    return channel;
  }

 private:
  // The device is there but may not be opened: the person is told once per
  // process what to do, since the wizard would otherwise only keep waiting.
  static void warnPermissionDenied(const std::string& path) {
    static std::once_flag once;
    std::call_once(once, [&] {
      std::fprintf(stderr,
                   "%s: permission denied opening the calculator's USB device. Install the udev rule "
                   "70-tesselon-calculator.rules with its vendor and product numbers filled in (see the README, "
                   "\"A real calculator\"), then plug the calculator in again.\n",
                   path.c_str());
    });
  }

  // Claims interface 0 and finds its bulk endpoints.
  std::unique_ptr<UsbChannel> claim(libusb_device* dev, libusb_device_handle* h, UsbError* error) {
    libusb_config_descriptor* config = nullptr;
    unsigned char in = 0, out = 0;
    // If no configuration can be read, in and out stay 0 and the open ends as kNotSupported.
    if (libusb_get_active_config_descriptor(dev, &config) == 0 && config->bNumInterfaces > 0 &&
        config->interface[0].num_altsetting > 0) {
      const libusb_interface_descriptor& alt = config->interface[0].altsetting[0];
      for (int e = 0; e < alt.bNumEndpoints; ++e) {
        const libusb_endpoint_descriptor& ep = alt.endpoint[e];
        // The low two bits of bmAttributes hold the transfer type.
        if ((ep.bmAttributes & 0x03) != LIBUSB_TRANSFER_TYPE_BULK) continue;
        if (ep.bEndpointAddress & LIBUSB_ENDPOINT_IN) {
          // Zero means not found yet, so the first bulk endpoint in each direction wins.
          if (!in) in = ep.bEndpointAddress;
        } else if (!out) {
          out = ep.bEndpointAddress;
        }
      }
    }
    // The descriptors above live inside config; only the copied endpoint addresses are used from
    // here on.
    if (config) libusb_free_config_descriptor(config);
    // Must come before the claim, which can then detach a kernel driver holding the interface. The
    // result is ignored where this is unsupported, as the claim itself decides.
    libusb_set_auto_detach_kernel_driver(h, 1);
    if (!in || !out || libusb_claim_interface(h, 0) != 0) {
      libusb_close(h);
      if (error) *error = !in || !out ? UsbError::kNotSupported : UsbError::kBusy;
      return nullptr;
    }
    if (error) *error = UsbError::kNone;
    return std::make_unique<LibusbChannel>(h, 0, in, out);
  }
};

}  // namespace

#else

namespace {
class Backend final : public UsbBackend {
 public:
  std::optional<std::string> Find(const std::string&, int) override { return std::nullopt; }
  std::unique_ptr<UsbChannel> Open(const std::string&, UsbError* error) override {
    if (error) *error = UsbError::kNotSupported;
    return nullptr;
  }
};
}  // namespace

#endif

UsbBackend& LibusbBackend() {
  static Backend backend;
  return backend;
}

}  // namespace platform

/*
 * Adapts the C-style QD calls to the platform's C++ USB classes. QDEnumUsbA yields a device path,
 * QDOpenUsb turns it into a handle, and that handle serves reads and writes until QDCloseUsb
 * deletes it.
 */
#include "platform/usb_library.h"

#include <cstring>
#include <string>

#include "platform/usb_provider.h"

extern "C" {

int QDEnumUsbA(int index, char* path, int pathBytes) {
  if (!path || pathBytes <= 0) return -1;
  try {
    const auto found = platform::UsbFindDevice(index);
    if (!found || found->size() + 1 > static_cast<std::size_t>(pathBytes)) return -1;
    std::memcpy(path, found->c_str(), found->size() + 1);
    return 0;
  } catch (...) {
    return -1;
  }
}

int QDReadUsb(QDUsbHandle handle, void* buffer, std::uint32_t size, std::uint32_t* read) {
  if (!handle || (!buffer && size) || !read) return 0;
  *read = 0;
  const long n = static_cast<platform::UsbChannel*>(handle)->Read(static_cast<std::uint8_t*>(buffer), size,
                                                                  platform::kQdReadWaitMs);
  if (n < 0) return 0;
  *read = static_cast<std::uint32_t>(n);
  return 1;
}

int QDWriteUsb(QDUsbHandle handle, const void* data, std::uint32_t count, std::uint32_t* written) {
  if (!handle || (!data && count) || !written) return 0;
  *written = 0;
  if (!static_cast<platform::UsbChannel*>(handle)->Write(static_cast<const std::uint8_t*>(data), count,
                                                          platform::kQdWriteWaitMs, {}))
    return 0;
  *written = count;
  return 1;
}

QDUsbHandle QDOpenUsb(const char* path) {
  if (!path) return nullptr;
  try {
    // release() passes ownership to the caller, so the channel lives until QDCloseUsb. A failed
    // open gives null, and its reason is not passed on.
    return platform::UsbOpenDevice(path).release();
  } catch (...) {
    return nullptr;
  }
}

// The handle must come from QDOpenUsb, as the cast back from void* checks nothing. Null is
// allowed, since deleting it does nothing.
void QDCloseUsb(QDUsbHandle handle) { delete static_cast<platform::UsbChannel*>(handle); }
}

namespace platform {

void* UsbLibraryProcedure(const char* decoratedName) {
  if (!decoratedName) return nullptr;
  const std::string name = decoratedName;
  // The type is lost in the void*, so the caller must cast back to the exact signature declared in
  // the header.
  if (name == "_QDEnumUsbA@12") return reinterpret_cast<void*>(&QDEnumUsbA);
  if (name == "_QDReadUsb@16") return reinterpret_cast<void*>(&QDReadUsb);
  if (name == "_QDWriteUsb@16") return reinterpret_cast<void*>(&QDWriteUsb);
  return nullptr;
}

}  // namespace platform

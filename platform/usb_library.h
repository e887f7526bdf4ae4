#pragma once
// The outside USB library's three procedures, implemented on the USB
// provider so that nothing is loaded by bare name from a search path.
// Callers that bind by name (the updater) look the procedures up under
// their decorated names in UsbLibraryProcedure.
//
// QDEnumUsbA(index, path, pathBytes): 0 and the NUL-terminated device path
// of calculator `index` (0 first) when it is attached, else -1 (also for a
// null or too small buffer: the path is never cut).
// QDReadUsb(handle, buffer, size, &read): non-zero with *read set (0 bytes
// is a success when nothing arrived within kQdReadWaitMs); 0 on failure.
// QDWriteUsb(handle, data, count, &written): non-zero with *written = count
// when all was written within kQdWriteWaitMs; 0 on failure.
// A handle is what QDOpenUsb returns for a device path (a UsbChannel);
// QDCloseUsb releases it.
#include <cstdint>

extern "C" {

typedef void* QDUsbHandle;

int QDEnumUsbA(int index, char* path, int pathBytes);
int QDReadUsb(QDUsbHandle handle, void* buffer, std::uint32_t size, std::uint32_t* read);
int QDWriteUsb(QDUsbHandle handle, const void* data, std::uint32_t count, std::uint32_t* written);

// Opening and closing a device path as a handle for QDReadUsb/QDWriteUsb.
QDUsbHandle QDOpenUsb(const char* path);
void QDCloseUsb(QDUsbHandle handle);
}

namespace platform {

inline constexpr std::uint32_t kQdReadWaitMs = 100;
// A write that the calculator does not take within this time fails (a
// calculator that stopped reading must not hold its writer for ever).
inline constexpr std::uint32_t kQdWriteWaitMs = 60000;

// The procedure with the given decorated name ("_QDEnumUsbA@12",
// "_QDReadUsb@16", "_QDWriteUsb@16"); nullptr for any other name.
void* UsbLibraryProcedure(const char* decoratedName);

}  // namespace platform

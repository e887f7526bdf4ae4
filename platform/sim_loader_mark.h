#pragma once
// The mark at the start of the loader made for the simulated calculator
// (osdatagen's), and the device entries that name a simulated calculator.
// A real calculator must never be sent that loader: the wizard and the
// updating library refuse it over any device that is not a sim: one.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace platform {

inline constexpr char kSimLoaderMark[] = "romwright loader for the simulated calculator\n";

// Whether the bytes start with the mark.
inline bool HasSimLoaderMark(const std::uint8_t* data, std::size_t n) {
  const std::size_t markBytes = sizeof kSimLoaderMark - 1;
  return n >= markBytes && std::memcmp(data, kSimLoaderMark, markBytes) == 0;
}

// Whether a device entry or path names a simulated calculator.
inline bool IsSimDevice(const std::string& entryOrPath) { return entryOrPath.rfind("sim:", 0) == 0; }

}  // namespace platform

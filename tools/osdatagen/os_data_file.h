#pragma once
// Builds the OS data file TLOSDATA.BIN before compression: the OS image (the
// payload) followed by an 80-byte trailer that carries the hardware flags
// (0x1D), a zero byte (0x1E), two 32-bit check parts (0x20 and 0x24,
// little-endian) whose sum modulo 2^32 equals the byte sum of the payload,
// and two 8-character versions (0x30 and 0x38). No I/O.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace osdatagen {

inline constexpr std::size_t kTrailerBytes = 80;

struct TrailerSpec {
  std::uint8_t hardwareFlags = 0x61;
  std::string version1 = "TSLN0001";  // 8 characters, the calculator's device information 1
  std::string version2 = "02100000";  // 8 characters, the OS version the file installs
};

// payload + trailer. Throws std::invalid_argument when a version is not
// eight characters.
std::vector<std::uint8_t> BuildOsDataFile(std::span<const std::uint8_t> payload, const TrailerSpec& spec);

// 32-bit byte sum of `bytes`, each taken unsigned.
std::uint32_t ByteSum32(std::span<const std::uint8_t> bytes);

// Little-endian 32-bit helpers shared with the tests.
void PutLe32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value);
std::uint32_t GetLe32(std::span<const std::uint8_t> in, std::size_t at);

}  // namespace osdatagen

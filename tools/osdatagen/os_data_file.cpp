/*
 * Appends the trailer to a payload and fills it in at fixed offsets, with the byte order and
 * checksum helpers it needs. BuildOsDataFile works on a copy, so the payload is left as it was.
 */
#include "tools/osdatagen/os_data_file.h"

#include <cstring>
#include <stdexcept>

namespace osdatagen {

std::uint32_t ByteSum32(std::span<const std::uint8_t> bytes) {
  std::uint32_t sum = 0;
  for (std::uint8_t byte : bytes) sum += byte;
  return sum;
}

// Overwrites four bytes in place; out must already reach at + 4.
void PutLe32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t GetLe32(std::span<const std::uint8_t> in, std::size_t at) {
  return static_cast<std::uint32_t>(in[at]) | static_cast<std::uint32_t>(in[at + 1]) << 8 |
         static_cast<std::uint32_t>(in[at + 2]) << 16 | static_cast<std::uint32_t>(in[at + 3]) << 24;
}

std::vector<std::uint8_t> BuildOsDataFile(std::span<const std::uint8_t> payload, const TrailerSpec& spec) {
  if (spec.version1.size() != 8 || spec.version2.size() != 8)
    throw std::invalid_argument("trailer versions take eight characters");
  std::vector<std::uint8_t> file(payload.begin(), payload.end());
  std::size_t t = file.size();
  // The zero fill matters, since trailer bytes not set below stay 0.
  file.resize(t + kTrailerBytes, 0);
  static const char kLabel[] = "Tesselon OS data";
  std::memcpy(file.data() + t, kLabel, sizeof kLabel - 1);
  file[t + 0x1D] = spec.hardwareFlags;
  file[t + 0x1E] = 0;
  // Split the sum over the two parts so that neither alone checks.
  std::size_t half = payload.size() / 2;
  std::uint32_t partA = ByteSum32(payload.first(half));
  std::uint32_t partB = ByteSum32(payload.subspan(half));
  PutLe32(file, t + 0x20, partA);
  PutLe32(file, t + 0x24, partB);
  std::memcpy(file.data() + t + 0x30, spec.version1.data(), 8);
  std::memcpy(file.data() + t + 0x38, spec.version2.data(), 8);
  return file;
}

}  // namespace osdatagen

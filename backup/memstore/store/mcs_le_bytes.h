#pragma once
// Little-endian reads and writes of 16- and 32-bit fields at any byte
// position. The arena's fields are little-endian (PC order) and may sit at
// positions a loaded image makes misaligned, so every field access goes
// through memcpy, never through a cast pointer.

#include <cstdint>
#include <cstring>

namespace memstore {

inline uint16_t LoadLe16(const uint8_t* p) {
  uint8_t b[2];
  std::memcpy(b, p, 2);
  return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

inline uint32_t LoadLe32(const uint8_t* p) {
  uint8_t b[4];
  std::memcpy(b, p, 4);
  return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
         (static_cast<uint32_t>(b[2]) << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

inline void StoreLe16(uint8_t* p, uint16_t v) {
  const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
  std::memcpy(p, b, 2);
}

inline void StoreLe32(uint8_t* p, uint32_t v) {
  const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                        static_cast<uint8_t>(v >> 24)};
  std::memcpy(p, b, 4);
}

}  // namespace memstore

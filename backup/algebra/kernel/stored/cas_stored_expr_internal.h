#pragma once
// Byte helpers shared by the stored-expression reader, writer and check.

#include <cstdint>

#include "backup/algebra/kernel/bigint/big_int.h"

namespace cas::stored {

inline std::uint16_t Load16(const std::uint8_t* at, bool bigEndian) {
  return bigEndian ? static_cast<std::uint16_t>(at[0] << 8 | at[1])
                   : static_cast<std::uint16_t>(at[1] << 8 | at[0]);
}

inline void Store16(std::uint8_t* at, std::uint16_t value, bool bigEndian) {
  const auto high = static_cast<std::uint8_t>(value >> 8);
  const auto low = static_cast<std::uint8_t>(value);
  at[0] = bigEndian ? high : low;
  at[1] = bigEndian ? low : high;
}

// The calculator keeps the sign in bit 7 and the kind in bits 4 to 6; the
// PC form in bit 0 and bits 1 to 3. Other bits are dropped either way.
inline std::uint8_t IntegerFlagsToPc(std::uint8_t flags, bool fromCalculator) {
  if (!fromCalculator) return flags & (kBigSignBit | kBigKindMask);
  return static_cast<std::uint8_t>((flags >> 7) & 0x01) | static_cast<std::uint8_t>((flags >> 3) & 0x0E);
}

inline std::uint8_t IntegerFlagsFromPc(std::uint8_t flags, bool toCalculator) {
  if (!toCalculator) return flags & (kBigSignBit | kBigKindMask);
  return static_cast<std::uint8_t>((flags & 0x01) << 7) | static_cast<std::uint8_t>((flags & 0x0E) << 3);
}

}  // namespace cas::stored

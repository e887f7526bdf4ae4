#pragma once
// Decimal reals packed by hand for tests, independent of the engine's own
// number and text code, so that a fault there cannot cancel out in a test.
// The layout: digit d0 in byte 0, d1..d14 two to a byte (high nibble
// first) in bytes 1..7, the exponent word little-endian in bytes 10..11:
// 1000 + exponent as four decimal digits, plus 0x5000 when negative.
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace testsupport {

using DecimalRealBytes = std::array<std::uint8_t, 12>;

// d0.d1d2... x 10^exponent from a string of decimal digits (at most 15).
DecimalRealBytes PackDecimalReal(std::string_view digits, int exponent, bool negative);

// The same, as any type that holds the twelve bytes in a member `bytes`.
template <class Real>
Real DecimalReal(std::string_view digits, int exponent, bool negative) {
  static_assert(sizeof(Real{}.bytes) == 12, "a decimal real is twelve bytes");
  const DecimalRealBytes packed = PackDecimalReal(digits, exponent, negative);
  Real real{};
  std::memcpy(real.bytes, packed.data(), packed.size());
  return real;
}

}  // namespace testsupport

/*
 * Builds a twelve-byte decimal real digit by digit and throws std::invalid_argument on bad digits
 * or exponent.
 */
#include "testing/decimal_real.h"

#include <stdexcept>
#include <string>

namespace testsupport {

DecimalRealBytes PackDecimalReal(std::string_view digits, int exponent, bool negative) {
  if (digits.empty() || digits.size() > 15) throw std::invalid_argument("decimal real: 1 to 15 digits, not " + std::string(digits));
  if (exponent < -999 || exponent > 999) throw std::invalid_argument("decimal real: exponent out of range");
  DecimalRealBytes r{};
  for (std::size_t i = 0; i < digits.size(); ++i) {
    const int d = digits[i] - '0';
    if (d < 0 || d > 9) throw std::invalid_argument("decimal real: not a digit in " + std::string(digits));
    // For "123" byte 0 is 0x01; the 2 goes to the high nibble and the 3 to the low nibble of byte
    // 1, giving 0x23.
    if (i == 0)
      r[0] = static_cast<std::uint8_t>(d);
    else
      r[1 + (i - 1) / 2] |= static_cast<std::uint8_t>((i % 2) ? d << 4 : d);
  }
  // Exponent -5 gives 995, so word 0x0995; negative makes it 0x5995, stored as 0x95, 0x59.
  const int biased = 1000 + exponent;
  const int word = (biased / 1000) << 12 | (biased / 100 % 10) << 8 | (biased / 10 % 10) << 4 | biased % 10;
  const int signedWord = word + (negative ? 0x5000 : 0);
  r[10] = static_cast<std::uint8_t>(signedWord & 0xFF);
  r[11] = static_cast<std::uint8_t>(signedWord >> 8);
  return r;
}

}  // namespace testsupport

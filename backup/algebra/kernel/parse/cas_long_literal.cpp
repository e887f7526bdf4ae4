/*
 * Scans the literal once, collecting its significant digits as text and its power of ten as a
 * count, then adds the exponent and builds an integer or a fraction over a power of ten. The null
 * returns all come before the first node is built.
 */
#include "backup/algebra/kernel/parse/cas_long_literal.h"

#include <cstdlib>
#include <string>

#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/numbers/cas_number.h"

namespace {

constexpr int kRealDigits = 15;
// Digits and zeros of numerator or denominator: well inside a big integer
// of 254 bytes (about 611 decimal digits).
constexpr int kMaxExactDigits = 590;

bool IsExponentMark(const unsigned char* p) { return p[0] == 0xE4 && p[1] == 0x04; }

}  // namespace

CasNode* CasLongLiteralExact(const char* text, const BcdReal& read) {
  if (text == nullptr || BcdKindOf(read) != BcdKind::Finite) return nullptr;
  std::string digits;  // significant digits, leading zeros dropped
  long scale = 0;      // value = digits x 10^scale
  bool point = false;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  for (; *p != 0 && !IsExponentMark(p); ++p) {
    if (*p == '.') {
      point = true;
      continue;
    }
    if (*p < '0' || *p > '9') return nullptr;
    // Counted before the leading-zero test, so the zeros in 0.001 still shift the scale though
    // they are not stored.
    if (point) --scale;
    if (digits.empty() && *p == '0') continue;
    digits.push_back(static_cast<char>(*p));
  }
  // Trailing zeros move into the scale, so 1 followed by twenty zeros counts as one digit and
  // stays a real.
  while (!digits.empty() && digits.back() == '0') {
    digits.pop_back();
    ++scale;
  }
  if (static_cast<int>(digits.size()) <= kRealDigits) return nullptr;
  if (*p != 0) {
    p += 2;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    long exponent = 0;
    // Growth stops at 100000, so a long exponent cannot overflow.
    for (; *p >= '0' && *p <= '9'; ++p)
      if (exponent < 100000) exponent = exponent * 10 + (*p - '0');
    if (*p != 0) return nullptr;
    scale += negative ? -exponent : exponent;
  }
  const long size = static_cast<long>(digits.size());
  if (size > kMaxExactDigits || size + scale > kMaxExactDigits || -scale > kMaxExactDigits) return nullptr;
  // For example, 2.718281828459047 has 16 digits and scale -15, giving 2718281828459047 over
  // 10^15.
  if (scale >= 0) return CasNewIntegerLeafChecked(BigFromDecimalText((digits + std::string(scale, '0')).c_str()));
  CasNode* numerator = CasNewIntegerLeafChecked(BigFromDecimalText(digits.c_str()));
  CasNode* denominator = CasNewIntegerLeafChecked(BigFromScaledDecimal(1, static_cast<int>(-scale)));
  return CasFractionOf(numerator, denominator);
}

// The double bridge: decimal text to the nearest double, and doubles back to
// 13 significant digits rounded half up. The standard conversions used here
// are exact and ignore the C locale, so a process that sets a locale with a
// decimal comma computes the same digits.

#include "backup/algebra/kernel/decimal/bcd_double.h"

#include "backup/algebra/kernel/decimal/bcd_access.h"
#include "backup/algebra/kernel/decimal/bcd_pack.h"
#include "backup/algebra/kernel/decimal/bcd_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>

using namespace bcd_detail;

namespace {

constexpr int kKernelDigits = 13;

double ParseText(const char* text) {
  const char* end = text + std::strlen(text);
  double value = 0.0;
  const auto [ptr, ec] = std::from_chars(text, end, value, std::chars_format::general);
  if (ec == std::errc::invalid_argument || ptr != end) return std::numeric_limits<double>::quiet_NaN();
  if (ec == std::errc::result_out_of_range) {
    // Beyond the double range: an infinity for a large exponent, zero for a
    // small one.
    const bool negative = text[0] == '-';
    const char* e = std::strchr(text, 'E');
    const bool tiny = e != nullptr && e[1] == '-';
    const double magnitude = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    return negative ? -magnitude : magnitude;
  }
  return value;
}

// Adds one in the last of the first 13 digits; true when that carries out
// of the first (the digits are then 1 and zeros, a place higher).
bool IncrementDigits(char* digits) {
  int i = kKernelDigits - 1;
  while (i >= 0 && digits[i] == '9') digits[i--] = '0';
  if (i >= 0) {
    ++digits[i];
    return false;
  }
  digits[0] = '1';
  return true;
}

// RoundHalfUp for a whole number below 2^53, whose digits are exact in
// integer arithmetic.
int RoundWholeHalfUp(std::uint64_t n, char digits[kKernelDigits + 1]) {
  char all[21];
  const auto r = std::to_chars(all, all + sizeof all, n);
  int length = static_cast<int>(r.ptr - all);
  // Half up: a dropped first digit of 5 or more carries.
  if (length > kKernelDigits && all[kKernelDigits] >= '5' && IncrementDigits(all)) ++length;
  for (int i = 0; i < kKernelDigits; ++i) digits[i] = i < length ? all[i] : '0';
  digits[kKernelDigits] = '\0';
  return length;
}

// RoundHalfUp from the shortest digits that read back as d (no formatting
// of many digits, which costs most of a numeric evaluation): those lie
// within half a unit of d's last bit of the exact value, a share of at most
// 1.2E-3 of a unit in the 13th digit, so unless the digits dropped spell
// 0.49 to 0.51 of that unit they round as the exact value would. False
// when they do, and for subnormal d, whose last bit is a larger share.
bool RoundHalfUpFromShortest(double d, char digits[kKernelDigits + 1], int* point) {
  if (d < std::numeric_limits<double>::min()) return false;
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
  *r.ptr = '\0';
  // buf: "D.DDDe+XX" or "De+XX", at most 17 digits.
  char all[20];
  int count = 0;
  const char* p = buf;
  for (; *p != 'e'; ++p)
    if (*p != '.') all[count++] = *p;
  const int exponent = std::atoi(p + 1);
  for (int i = count; i < kKernelDigits + 2; ++i) all[i] = '0';
  const char first = all[kKernelDigits];
  const char second = all[kKernelDigits + 1];
  if ((first == '4' && second == '9') || (first == '5' && second == '0')) return false;
  std::memcpy(digits, all, kKernelDigits);
  digits[kKernelDigits] = '\0';
  *point = exponent + 1;
  if (first >= '5' && IncrementDigits(digits)) ++*point;
  return true;
}

// The 13 significant digits of |d| (finite, non-zero) rounded half up on the
// exact binary value; returns p with |d| ~ 0.d1...d13 x 10^p. The common case
// is decided by the shortest digits; next, 17 correctly rounded digits; only
// when they cannot tell a tie from its neighbours is the exact expansion
// written out.
int RoundHalfUp(double d, char digits[kKernelDigits + 1]) {
  d = std::fabs(d);
  if (d < 9007199254740992.0 && d == std::floor(d)) return RoundWholeHalfUp(static_cast<std::uint64_t>(d), digits);
  int point = 0;
  if (RoundHalfUpFromShortest(d, digits, &point)) return point;
  char buf[40];
  auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific, 16);
  *r.ptr = '\0';
  // buf: "D.DDDDDDDDDDDDDDDDe+XX"
  char mantissa[18];
  mantissa[0] = buf[0];
  std::memcpy(mantissa + 1, buf + 2, 16);
  mantissa[17] = '\0';
  int exponent = std::atoi(std::strchr(buf, 'e') + 1);
  const int tail = std::memcmp(mantissa + kKernelDigits, "5000", 4);
  bool up = tail > 0;
  if (tail == 0) {
    // A double has at most 767 significant digits, so this is exact.
    char exact[800];
    r = std::to_chars(exact, exact + sizeof exact - 1, d, std::chars_format::scientific, 770);
    *r.ptr = '\0';
    mantissa[0] = exact[0];
    std::memcpy(mantissa + 1, exact + 2, 16);
    exponent = std::atoi(std::strchr(exact, 'e') + 1);
    up = mantissa[kKernelDigits] >= '5';
  }
  std::memcpy(digits, mantissa, kKernelDigits);
  digits[kKernelDigits] = '\0';
  if (up && IncrementDigits(digits)) ++exponent;
  return exponent + 1;
}

// The value of a packed real's text without writing it, where that is
// exact: its 15 digits make an integer below 2^53 and a power of ten up to
// 10^22 is a double, so one product or quotient is the nearest double, as
// the text's conversion gives. False (the text is read) for anything else:
// zero digits, damaged nibbles, larger scales.
bool ReadDirect(const BcdReal& x, double* out) {
  static constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                            1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  std::uint16_t word = BcdExponentWord(x);
  if (word == 0) return false;
  const bool negative = word >= kBcdNegativeWord;
  if (negative) word = static_cast<std::uint16_t>(word - kBcdNegativeWord);
  int biased = 0;
  for (int shift = 12; shift >= 0; shift -= 4) {
    const int nibble = (word >> shift) & 0xF;
    if (nibble > 9) return false;
    biased = biased * 10 + nibble;
  }
  std::uint64_t mantissa = 0;
  for (int i = 0; i < 15; ++i) {
    const int nibble = DigitAt(x.bytes, i);
    if (nibble > 9) return false;
    mantissa = mantissa * 10 + static_cast<unsigned>(nibble);
  }
  if (mantissa == 0) return false;
  const int scale = biased - 1000 - 14;
  if (scale > 22 || scale < -22) return false;
  const double m = static_cast<double>(mantissa);
  const double value = scale >= 0 ? m * kExactPowers[scale] : m / kExactPowers[-scale];
  *out = negative ? -value : value;
  return true;
}

}  // namespace

double BcdWideToDouble(const BcdWideReal& w) {
  char text[kBcdWideTextBytes];
  BcdWideToText(w, text);
  return ParseText(text);
}

double BcdToDouble(const BcdReal& x) {
  double direct = 0.0;
  if (ReadDirect(x, &direct)) return direct;
  char text[kBcdTextBytes];
  BcdToText(x, text);
  return ParseText(text);
}

void BcdWideFromDouble(double d, BcdWideReal& w) {
  MakeZero(w);
  if (std::isnan(d)) {
    MakeUndefined(w);
  } else if (std::isinf(d)) {
    MakeInfinity(w, d < 0);
  } else if (d != 0.0) {
    char digits[kKernelDigits + 1];
    const int point = RoundHalfUp(d, digits);
    BcdWideFromDigits(digits, static_cast<std::int16_t>(point), d < 0, w);
  }
}

void BcdFromDouble(double d, BcdReal& x) {
  BcdWideReal w;
  BcdWideFromDouble(d, w);
  BcdPack(w, x);
}

bool BcdInRealRange(const BcdReal& x) {
  if (BcdKindOf(x) != BcdKind::Finite) return false;
  const double d = BcdToDouble(x);
  if (d == 0.0) return (x.bytes[0] & 0x0F) == 0;  // a zero, not a magnitude lost below the range
  return std::isfinite(d) && std::fabs(d) >= std::numeric_limits<double>::min();
}

// Integer parts and rounding.

#include "backup/algebra/kernel/decimal/bcd_round.h"

#include "backup/algebra/kernel/decimal/bcd_access.h"
#include "backup/algebra/kernel/decimal/bcd_pack.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

using namespace bcd_detail;

namespace {

constexpr double kUndefined = std::numeric_limits<double>::quiet_NaN();

// Applies f to a finite value; anything that is not finite, or reads as
// infinite, becomes undefined.
template <class F> BcdStatus OnFinite(BcdReal& x, F f) {
  BcdStatus status = 0;
  if (SettleUnary(x, status)) return status;
  const double v = Read(x);
  if (Kind(x) != BcdKind::Finite || std::isinf(v)) {
    MakeUndefined(x);
    return 0;
  }
  return Result(f(v), x);
}

double IntegerPart(double v) {
  double whole = 0;
  std::modf(v, &whole);
  return whole;
}

// The checks shared by the significant-digit roundings. Returns true when
// they decide the result.
bool SettleRounding(BcdReal& x, std::uint16_t n, BcdStatus& status) {
  if (SettleUnary(x, status)) return true;
  status = 0;
  if (IsInfinite(Kind(x))) {
    status = MakeError(x, BcdErrInfiniteOperand);
    return true;
  }
  if (Read(x) == 0.0) return true;
  if (n == 0 || n > 15) {
    status = MakeError(x, BcdErrDomain);
    return true;
  }
  return false;
}

// A finite value in the double range as its 15 digit characters, sign and
// exponent. False for a value the double range cannot hold, damaged nibbles
// or unnormalised digits, which the double formulas handle as before.
bool ReadDigits(const BcdReal& x, char digits[16], bool& negative, int& exponent) {
  const std::uint16_t word = BcdExponentWord(x);
  for (int shift = 0; shift < 16; shift += 4) {
    if (((word >> shift) & 0xF) > 9) return false;
  }
  for (int i = 0; i < 15; ++i) {
    const int d = DigitAt(x.bytes, i);
    if (d > 9) return false;
    digits[i] = static_cast<char>('0' + d);
  }
  digits[15] = '\0';
  if (digits[0] == '0') return false;
  const double v = std::fabs(Read(x));
  if (!std::isfinite(v) || v < std::numeric_limits<double>::min()) return false;
  negative = word >= kBcdNegativeWord;
  exponent = DecodeExponent(word);
  return true;
}

// Keeps the first `keep` digits (0 to 14), one unit added to the last kept
// place when `up`, and stores the result in x.
void StoreKept(char digits[16], int keep, bool up, bool negative, int exponent, BcdReal& x) {
  int point = exponent + 1;  // the value is 0.d0d1... x 10^point
  digits[keep] = '\0';
  if (up) {
    int i = keep - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      // Every kept digit carried (or none was kept): one place higher.
      std::memmove(digits + 1, digits, static_cast<std::size_t>(keep) + 1);
      digits[0] = '1';
      ++point;
    }
  }
  if (digits[0] == '\0') {  // nothing kept and nothing carried
    MakeZero(x);
    return;
  }
  // Past the largest double, 1.797693134862E308 at 13 digits: an infinity.
  if (point - 1 > 308 || (point - 1 == 308 && std::strncmp(digits, "1797693134862", 13) > 0)) {
    MakeZero(x);
    MakeInfinity(x, negative);
    return;
  }
  BcdFromDigits(digits, static_cast<std::int16_t>(point), negative, x);
}

// n - 1 significant digits (at most the kernel's 13), half away from zero,
// on the value's own digits: a tie such as 0.0065 to two digits is exact
// here, where a double holds it a hair low.
bool RoundDigits(BcdReal& x, int n) {
  char digits[16];
  bool negative = false;
  int exponent = 0;
  if (!ReadDigits(x, digits, negative, exponent)) return false;
  const int keep = std::min(n - 1, 13);
  StoreKept(digits, keep, digits[keep] >= '5', negative, exponent, x);
  return true;
}

// The round-up's step on the value's digits: n + 1 digits are kept from 1
// up, n below 1 (the step follows the truncated logarithm), and the last
// kept digit goes up when the first dropped one is not 0, that is when the
// excess is a tenth of a step or more.
bool RoundUpDigits(BcdReal& x, int n) {
  char digits[16];
  bool negative = false;
  int exponent = 0;
  if (!ReadDigits(x, digits, negative, exponent) || negative) return false;
  const bool powerOfTen = std::strcmp(digits + 1, "00000000000000") == 0;
  if (powerOfTen) return true;  // no excess: unchanged
  const int keep = exponent >= 0 ? n + 1 : n;
  if (keep > 13) return false;
  StoreKept(digits, keep, digits[keep] != '0', negative, exponent, x);
  return true;
}

// The digits after the point, with the value's sign, rounded once to the
// kernel's 13 digits. Exact on the digits: through a double, 154.1 would
// leave 0.09999999999999.
bool FracDigits(BcdReal& x) {
  char digits[16];
  bool negative = false;
  int exponent = 0;
  if (!ReadDigits(x, digits, negative, exponent)) return false;
  const int point = exponent + 1;  // the value is 0.d0d1... x 10^point
  int first = std::max(point, 0);
  while (first < 15 && digits[first] == '0') ++first;
  if (first >= 15) {
    MakeZero(x);
    return true;
  }
  char kept[16];
  std::memset(kept, '0', 15);
  kept[15] = '\0';
  std::memcpy(kept, digits + first, static_cast<std::size_t>(15 - first));
  StoreKept(kept, 13, kept[13] >= '5', negative, point - first - 1, x);
  return true;
}

}  // namespace

BcdStatus BcdIntPart(BcdReal& x) { return OnFinite(x, IntegerPart); }

BcdStatus BcdFracPart(BcdReal& x) {
  if (Kind(x) == BcdKind::Finite && FracDigits(x)) return 0;
  return OnFinite(x, [](double v) {
    double whole = 0;
    return std::modf(v, &whole);
  });
}

BcdStatus BcdFloor(BcdReal& x) {
  return OnFinite(x, [](double v) {
    double whole = 0;
    const double fraction = std::modf(v, &whole);
    return (v < 0 && fraction != 0) ? whole - 1 : whole;
  });
}

BcdStatus BcdRoundToInteger(BcdReal& x) {
  BcdStatus status = 0;
  if (SettleUnary(x, status)) return status;
  if (IsInfinite(Kind(x))) return MakeError(x, BcdErrInfiniteOperand);
  if (Read(x) == 0.0) return 0;
  return OnFinite(x, [](double v) { return IntegerPart(v + 0.5); });
}

BcdStatus BcdRoundSignificant(BcdReal& x, std::uint16_t n) {
  BcdStatus status = 0;
  if (SettleRounding(x, n, status)) return status;
  if (RoundDigits(x, n)) return 0;
  return OnFinite(x, [n](double v) {
    const double l = std::log10(std::fabs(v));
    if (!std::isfinite(l)) return kUndefined;
    const double t = std::trunc(l);
    const double k = l > 0 ? t - n + 2 : t - n + 1;
    const double s = std::pow(10.0, k);
    if (!std::isfinite(s)) return kUndefined;
    const double q = v > 0 ? (v + s / 2) / s : (v - s / 2) / s;
    return std::trunc(q) * s;
  });
}

BcdStatus BcdRoundUpSignificant(BcdReal& x, std::uint16_t n) {
  BcdStatus status = 0;
  if (SettleRounding(x, n, status)) return status;
  if (RoundUpDigits(x, n)) return 0;
  return OnFinite(x, [n](double v) {
    const double l = std::log10(v);  // NaN for a negative v: undefined
    if (!std::isfinite(l)) return kUndefined;
    const double s = std::pow(10.0, std::trunc(l) - n);
    if (!std::isfinite(s)) return kUndefined;
    return std::trunc((v + 0.9 * s) / s) * s;
  });
}

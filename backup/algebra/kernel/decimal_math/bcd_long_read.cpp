#include "backup/algebra/kernel/decimal_math/bcd_long_read.h"

#include <cstdint>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal_math/bcd_decimal_read.h"

namespace bcd_long_read_detail {

// Powers of ten up to this one fit an int64, and the long double's 64-bit
// mantissa holds them and every 18-digit mantissa exactly.
constexpr int kExactShift = 18;

std::int64_t TenTo(int n) {
  std::int64_t p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

// x = mantissa / 10^shift with shift 1..18, the two parts exact.
bool ReadFraction(const BcdReal& x, std::int64_t* mantissa, std::int64_t* unit) {
  int exponent = 0;
  if (BcdKindOf(x) != BcdKind::Finite || !bcd_degree_detail::ReadDecimal(x, mantissa, &exponent)) return false;
  if (exponent >= 0 || -exponent > kExactShift) return false;
  *unit = TenTo(-exponent);
  return true;
}

}  // namespace bcd_long_read_detail

namespace {

// x - shift, with the digits of a fraction subtracted exactly before the
// division; a whole number, or a value below 0.1 in magnitude, has no
// digits that cancel.
bool ReadShifted(const BcdReal& x, std::int64_t shift, long double* out) {
  using namespace bcd_long_read_detail;
  if (BcdKindOf(x) != BcdKind::Finite) return false;
  std::int64_t mantissa = 0, unit = 1;
  if (ReadFraction(x, &mantissa, &unit)) {
    *out = static_cast<long double>(mantissa - shift * unit) / static_cast<long double>(unit);
  } else {
    *out = static_cast<long double>(BcdToDouble(x)) - static_cast<long double>(shift);
  }
  return true;
}

}  // namespace

bool BcdToLongDouble(const BcdReal& x, long double* out) { return ReadShifted(x, 0, out); }

bool BcdMinusOne(const BcdReal& x, long double* out) { return ReadShifted(x, 1, out); }

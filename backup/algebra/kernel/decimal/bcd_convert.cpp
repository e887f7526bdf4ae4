// Conversions between decimal reals and machine integers.

#include "backup/algebra/kernel/decimal/bcd_convert.h"

#include "backup/algebra/kernel/decimal/bcd_access.h"
#include "backup/algebra/kernel/decimal/bcd_pack.h"
#include "backup/algebra/kernel/decimal/bcd_round.h"

#include <cmath>

using namespace bcd_detail;

namespace {

// Converts machine integers to decimal reals through their digit text, and back through a double
// with a range check. Both widths share one routine in each direction, and only the bounds differ.
void FromInteger(std::int64_t n, BcdReal& x) {
  const bool negative = n < 0;
  std::uint64_t magnitude = negative ? static_cast<std::uint64_t>(-n) : static_cast<std::uint64_t>(n);
  char reversed[24];
  int count = 0;
  do {
    reversed[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  char digits[24];
  for (int i = 0; i < count; ++i) digits[i] = reversed[count - 1 - i];
  digits[count] = '\0';
  // The point position equals the digit count: -205 gives digits 205 and point 3, that is 0.205 x
  // 10^3, with the sign passed apart.
  BcdFromDigits(digits, static_cast<std::int16_t>(count), negative, x);
}

template <class Int> BcdStatus ToInteger(const BcdReal& x, double low, double high, Int& out) {
  const BcdKind k = BcdKindOf(x);
  if (IsReportableError(x)) return CodeOf(x);
  // Undefined, TRUE and FALSE end here too, not just the infinities.
  if (k != BcdKind::Finite) return BcdErrInfiniteOperand;
  const double v = Read(x);
  // Written as a negated test so that a NaN, which fails both comparisons, is refused before the
  // cast.
  if (!(v >= low && v <= high)) return BcdErrDomain;
  BcdReal whole = x;
  BcdIntPart(whole);
  out = static_cast<Int>(Read(whole));
  return 0;
}

}  // namespace

void BcdFromInt16(std::int16_t n, BcdReal& x) { FromInteger(n, x); }
void BcdFromInt32(std::int32_t n, BcdReal& x) { FromInteger(n, x); }

BcdStatus BcdToInt16(const BcdReal& x, std::int16_t& out) { return ToInteger(x, -32768.0, 32767.0, out); }
BcdStatus BcdToInt32(const BcdReal& x, std::int32_t& out) {
  return ToInteger(x, -2147483648.0, 2147483647.0, out);
}

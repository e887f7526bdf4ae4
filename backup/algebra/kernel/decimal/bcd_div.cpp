// Division, reciprocal and the remainder of integers.

#include "backup/algebra/kernel/decimal/bcd_div.h"

#include "backup/algebra/kernel/decimal/bcd_access.h"
#include "backup/algebra/kernel/decimal/bcd_pack.h"
#include "backup/algebra/kernel/decimal/bcd_wide.h"

#include <cmath>

using namespace bcd_detail;

namespace {

template <class T> BcdStatus DivT(T& a, const T& b) {
  BcdStatus status = 0;
  if (SettleBinary(a, b, status)) return status;
  const double divisor = Read(b);
  // Anything over zero, an infinity over zero included, is undefined; the
  // other infinite cases are the IEEE ones (x / inf = 0, inf / inf = NaN).
  if (divisor == 0.0) {
    MakeUndefined(a);
    return 0;
  }
  return Result(Read(a) / divisor, a);
}

using Magnitude = unsigned __int128;

// |x| of a finite integer below 10^23 (exponent 0..22), exactly.
Magnitude IntegerMagnitude(const BcdReal& x) {
  const int e = DecodeExponent(BcdExponentWord(x));
  Magnitude m = 0;
  for (int i = 0; i <= e; ++i) m = m * 10 + static_cast<unsigned>(i < 15 ? DigitAt(x.bytes, i) : 0);
  return m;
}

// Stores +-m rounded half up to 13 significant digits, as every result is.
void StoreInteger(Magnitude m, bool negative, BcdReal& x) {
  char digits[40];
  int n = 0;
  char reversed[40];
  do {
    reversed[n++] = static_cast<char>('0' + static_cast<int>(m % 10));
    m /= 10;
  } while (m != 0);
  for (int i = 0; i < n; ++i) digits[i] = reversed[n - 1 - i];
  int point = n;
  if (n > 13) {
    const bool up = digits[13] >= '5';
    n = 13;
    if (up) {
      int i = n - 1;
      while (i >= 0 && digits[i] == '9') digits[i--] = '0';
      if (i >= 0) {
        ++digits[i];
      } else {
        digits[0] = '1';
        ++point;
      }
    }
  }
  digits[n] = '\0';
  BcdFromDigits(digits, static_cast<std::int16_t>(point), negative, x);
}

}  // namespace

BcdStatus BcdDiv(BcdReal& a, const BcdReal& b) { return DivT(a, b); }
BcdStatus BcdWideDiv(BcdWideReal& a, const BcdWideReal& b) { return DivT(a, b); }

BcdStatus BcdReciprocal(BcdReal& x) {
  const BcdReal divisor = x;
  BcdFromSmallInt(1, x);
  return BcdDiv(x, divisor);
}

// The remainder is computed exactly on the integers. Forming it from a
// quotient rounded to 13 digits, as a plain division would, goes wrong once
// the quotient has 13 integer digits (5999999999999 and 3 would give -1).
BcdStatus BcdIntRemainder(BcdReal& a, const BcdReal& b) {
  BcdStatus status = 0;
  if (SettleBinary(a, b, status)) return status;
  const double divisor = Read(b);
  if (Kind(a) != BcdKind::Finite || Kind(b) != BcdKind::Finite || divisor == 0.0 || std::isnan(divisor) ||
      std::isnan(Read(a))) {
    MakeUndefined(a);
    return 0;
  }
  const double dividend = Read(a);
  if (dividend == 0.0) return 0;
  if (HasFraction(a) || HasFraction(b)) return MakeError(a, BcdErrDomain);
  if (DecodeExponent(BcdExponentWord(a)) >= 23 || DecodeExponent(BcdExponentWord(b)) >= 23) {
    return MakeError(a, BcdErrDomain);
  }
  const Magnitude r = IntegerMagnitude(a) % IntegerMagnitude(b);
  if (r == 0) {
    MakeZero(a);
    return 0;
  }
  StoreInteger(r, dividend < 0, a);
  return 0;
}

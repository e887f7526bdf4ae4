// Exact start + k * step, (end - start) / step and rounding to a unit, on
// the values' digits.

#include "backup/apps/graph/view/graph_exact_decimal.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "backup/algebra/kernel/decimal/bcd_pack.h"

namespace {

using Wide = __int128;

// m * 10^e, exactly.
struct Term {
  Wide m = 0;
  int e = 0;
};

Wide WidePow10(int n) {
  Wide p = 1;
  for (int i = 0; i < n; ++i) p *= 10;
  return p;
}

Wide Abs(Wide v) { return v < 0 ? -v : v; }

int DigitCount(Wide v) {
  int n = 0;
  for (v = Abs(v); v != 0; v /= 10) ++n;
  return n;
}

// The position of the leading digit (value below 10^(lead + 1)).
int Lead(const Term& t) { return t.e + DigitCount(t.m) - 1; }

bool IsFinite(const BcdReal& v) { return BcdKindOf(v) == BcdKind::Finite; }

// The 15 stored digits d0.d1...d14 x 10^exponent as a whole mantissa.
Term Read(const BcdReal& v) {
  Term t;
  Wide m = v.bytes[0] & 0x0F;
  for (int i = 1; i <= 7; ++i) m = m * 100 + (v.bytes[i] >> 4) * 10 + (v.bytes[i] & 0x0F);
  if (m == 0) return t;
  t.m = (BcdExponentWord(v) & 0xF000) >= 0x5000 ? -m : m;
  t.e = BcdExponent(v) - 14;
  return t;
}

// a + b, exact where it matters: digits of the smaller term more than 30
// places below the larger one's lead are folded into one sticky unit,
// which keeps every comparison and rounding at 15 digits (no cancellation
// reaches them: a term that far below cannot cancel the larger one).
Term Sum(Term a, Term b) {
  if (a.m == 0) return b;
  if (b.m == 0) return a;
  if (Lead(a) < Lead(b)) std::swap(a, b);
  const int floor = Lead(a) - 30;
  if (b.e < floor) {
    const Wide unit = WidePow10(floor - b.e);
    const Wide q = b.m / unit;  // toward zero
    const bool rest = b.m % unit != 0;
    b.m = q * 10 + (rest ? (b.m < 0 ? -1 : 1) : 0);
    b.e = floor - 1;
  }
  const int e = std::min(a.e, b.e);
  Term s;
  s.m = a.m * WidePow10(a.e - e) + b.m * WidePow10(b.e - e);
  s.e = e;
  return s;
}

BcdReal ErrorThree() {
  BcdReal v{};
  BcdMakeError(3, v);
  return v;
}

// s rounded to `digits` significant digits (at most 15), a half away from
// zero; the error value 3 past the exponent range.
BcdReal Pack(const Term& s, int digits) {
  BcdReal out{};
  if (s.m == 0) return out;
  Wide m = Abs(s.m);
  int e = s.e;
  const int extra = DigitCount(m) - std::min(digits, 15);
  if (extra > 0) {
    const Wide unit = WidePow10(extra);
    const Wide q = m / unit;
    const Wide r = m % unit;
    m = q + (2 * r >= unit ? 1 : 0);
    e += extra;
  }
  if (m == 0) return out;
  char digitText[40];
  char reversed[40];
  int n = 0;
  for (Wide v = m; v != 0; v /= 10) reversed[n++] = static_cast<char>('0' + static_cast<int>(v % 10));
  for (int i = 0; i < n; ++i) digitText[i] = reversed[n - 1 - i];
  digitText[n] = '\0';
  // 0.d1...dn x 10^point
  const int point = e + n;
  if (point < -998 || point > 1000 || BcdFromDigits(digitText, static_cast<std::int16_t>(point), s.m < 0, out) != 0) {
    return ErrorThree();
  }
  return out;
}

}  // namespace

BcdReal GraphExactAffine(const BcdReal& start, const BcdReal& step, int k) {
  if (!IsFinite(start) || !IsFinite(step)) return ErrorThree();
  Term product = Read(step);
  product.m *= k;
  return Pack(Sum(product, Read(start)), 15);
}

BcdReal GraphExactRoundToUnit(const BcdReal& v, int unitExponent) {
  if (!IsFinite(v)) return v;
  const Term t = Read(v);
  if (t.m == 0 || t.e >= unitExponent) return v;
  if (Lead(t) < unitExponent - 1) return BcdReal{};
  return Pack(t, Lead(t) - unitExponent + 1);
}

bool GraphExactStepCount(const BcdReal& start, const BcdReal& end, const BcdReal& step, int limit, int* count) {
  if (!IsFinite(start) || !IsFinite(end) || !IsFinite(step)) return false;
  Term b = Read(step);
  if (b.m == 0) return false;
  Term a = Read(start);
  a.m = -a.m;
  const Term d = Sum(Read(end), a);
  if (d.m == 0) {
    *count = 0;
    return true;
  }
  if ((d.m < 0) != (b.m < 0)) return false;
  // A quotient far above the limit, or below 1, is settled by the leading
  // digits alone (which also keeps the products below in range).
  if (Lead(d) - Lead(b) > 6) return false;
  if (Lead(b) - Lead(d) > 1) {
    *count = 0;
    return true;
  }
  Wide num = Abs(d.m);
  Wide den = Abs(b.m);
  if (d.e >= b.e) {
    num *= WidePow10(d.e - b.e);
  } else {
    den *= WidePow10(b.e - d.e);
  }
  const Wide q = num / den;
  if (q > limit) return false;
  *count = static_cast<int>(q);
  return true;
}

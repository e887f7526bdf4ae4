// Decimal-real helpers of the graph view.

#include "backup/apps/graph/view/graph_bcd.h"

#include "backup/algebra/kernel/decimal/bcd_add.h"
#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/algebra/kernel/decimal/bcd_round.h"
#include "backup/algebra/kernel/decimal_math/bcd_degree_trig.h"
#include "backup/algebra/kernel/decimal_math/bcd_exp_log.h"
#include "backup/algebra/kernel/decimal_math/bcd_trig.h"
#include "backup/algebra/kernel/number_text/txt_number_parse.h"

#include <string>

namespace graphbcd {

namespace {

// -1, 0 or 1 for a finite value, from its stored form.
int StoredSign(const BcdReal& a) {
  // Zero is recognised by its digit bytes alone and tested first, because the sign sits in the
  // exponent word.
  bool zero = true;
  for (int i = 0; i < 8; ++i) zero = zero && a.bytes[i] == 0;
  if (zero) return 0;
  return BcdExponentWord(a) >= kBcdNegativeWord ? -1 : 1;
}

// Compares |a| and |b| of non-zero finite values.
int CompareMagnitude(const BcdReal& a, const BcdReal& b) {
  const int ea = BcdExponent(a);
  const int eb = BcdExponent(b);
  if (ea != eb) return ea < eb ? -1 : 1;
  for (int i = 0; i < 8; ++i) {
    // Byte 0 carries one digit, in its low half; the others carry two each, so comparing whole
    // bytes orders them as their digits would.
    const int da = i == 0 ? (a.bytes[0] & 0x0F) : a.bytes[i];
    const int db = i == 0 ? (b.bytes[0] & 0x0F) : b.bytes[i];
    if (da != db) return da < db ? -1 : 1;
  }
  return 0;
}

// The 15 stored digits of a finite value as a whole number.
long long Mantissa(const BcdReal& a) {
  long long m = 0;
  for (int i = 0; i < 15; ++i) {
    // Digit 0 is the low half of byte 0, digit 1 the high half of byte 1, digit 2 its low half,
    // and so on up to digit 14 in byte 7.
    const int byte = a.bytes[(i + 1) / 2];
    const int digit = i == 0 ? byte & 0x0F : ((i & 1) != 0 ? byte >> 4 : byte & 0x0F);
    m = m * 10 + digit;
  }
  return StoredSign(a) < 0 ? -m : m;
}

// Digits apart beyond which the smaller operand cannot cancel the larger.
constexpr int kMaxAlign = 18;

}  // namespace

BcdReal DecimalSub(const BcdReal& a, const BcdReal& b, int digits, bool* tie) {
  if (tie != nullptr) *tie = false;
  if (!Finite(a) || !Finite(b) || StoredSign(a) == 0 || StoredSign(b) == 0) return Sub(a, b);
  const int ea = BcdExponent(a);
  const int eb = BcdExponent(b);
  // This bound also keeps the scaling below inside __int128: 15 digits times at most 10^18 stay
  // under 10^33.
  if (ea - eb > kMaxAlign || eb - ea > kMaxAlign) return Sub(a, b);
  // Both as whole numbers times 10^(low - 14).
  const int low = ea < eb ? ea : eb;
  __int128 ma = Mantissa(a);
  __int128 mb = Mantissa(b);
  // Only the operand with the larger exponent is scaled. For 100 - 0.5, low is -1, so ma becomes
  // 10^17 beside mb = 5*10^14.
  for (int i = low; i < ea; ++i) ma *= 10;
  for (int i = low; i < eb; ++i) mb *= 10;
  __int128 r = ma - mb;
  // Equal operands must leave here: the loop below would produce no figures for 0.
  if (r == 0) return Int(0);
  const bool negative = r < 0;
  if (negative) r = -r;
  std::string figures;
  for (__int128 t = r; t > 0; t /= 10) {
    figures.insert(figures.begin(), static_cast<char>('0' + static_cast<int>(t % 10)));
  }
  // For 1 - 1.0000000000001 the whole numbers are 100000000000000 and 100000000000010, so r is 10,
  // the figures are "10" and the exponent is 0 - 14 + 2 - 1 = -13: -1.0E-13.
  int exponent = low - 14 + static_cast<int>(figures.size()) - 1;
  const std::size_t kept = static_cast<std::size_t>(digits);
  if (figures.size() > kept) {
    // Half away from 0 at the last kept digit.
    const bool up = figures[kept] >= '5';
    // Must be read before resize drops the figures. A 5 with nothing or only zeros after it is a
    // tie.
    if (tie != nullptr) *tie = figures[kept] == '5' && figures.find_first_not_of('0', kept + 1) == std::string::npos;
    figures.resize(kept);
    // Carries leftward through nines. With 3 digits kept, 9996 turns 999 into 000, then a leading
    // 1 is put in front, the text is cut back to 100 and the exponent rises by one.
    for (std::size_t i = kept; up && i-- > 0;) {
      if (figures[i] != '9') {
        ++figures[i];
        break;
      }
      figures[i] = '0';
      if (i == 0) {
        figures.insert(figures.begin(), '1');
        figures.resize(kept);
        ++exponent;
      }
    }
  }
  const std::string mantissa = figures.substr(0, 1) + "." + figures.substr(1);
  const std::string text = (negative ? "-" : "") + mantissa + "\xEE\x03" + std::to_string(exponent);
  BcdReal v{};
  if (TxtParseReal(text.c_str(), v) == 0) return Sub(a, b);
  return v;
}

bool ExactLess(const BcdReal& a, const BcdReal& b) {
  const int sa = StoredSign(a);
  const int sb = StoredSign(b);
  if (sa != sb) return sa < sb;
  if (sa == 0) return false;
  const int m = CompareMagnitude(a, b);
  // Among negatives the larger magnitude is the smaller value: for -3 and -2, m is 1, so -3 is
  // less.
  return sa > 0 ? m < 0 : m > 0;
}

BcdReal Log10(const BcdReal& a) {
  BcdReal r = a;
  BcdLog10(r);
  return r;
}

BcdReal Pow10(const BcdReal& a) {
  BcdReal r = a;
  BcdPow10(r);
  return r;
}

BcdReal ErrorValue(std::uint16_t code) {
  BcdReal r{};
  BcdMakeError(code, r);
  return r;
}

bool IsErrorValue(const BcdReal& a, std::uint16_t code) {
  return BcdKindOf(a) == BcdKind::Error && BcdErrorCode(a) == code;
}

namespace {

// v + 0.5 made an integer (floor, or toward zero) as an int; false when v
// is not finite or the result leaves the 32-bit range (*sign tells the side).
bool GraphBcdHalfShifted(const BcdReal& v, bool towardZero, long long* out, int* sign) {
  *sign = 0;
  // Leaves *sign at 0, which tells a value that is not finite from one out of range.
  if (!Finite(v)) return false;
  BcdReal r = v;
  BcdReal half{};
  BcdMakeHalf(half);
  BcdAdd(r, half);
  if (towardZero) {
    // The two modes differ below zero: -1.2 + 0.5 is -0.7, which gives 0 here and -1 with the
    // floor.
    BcdIntPart(r);
  } else {
    BcdFloor(r);
  }
  std::int32_t n = 0;
  if (BcdToInt32(r, n) != 0) {
    *sign = BcdValSign(r) < 0 ? -1 : 1;
    return false;
  }
  *out = n;
  return true;
}

}  // namespace

bool RoundHalfUp(const BcdReal& v, long long* out, int* sign) { return GraphBcdHalfShifted(v, false, out, sign); }

bool PixelOffset(const BcdReal& v, long long* out, int* sign) { return GraphBcdHalfShifted(v, true, out, sign); }

// Neither c nor s may point at angle, since it is read again after they have been written.
void CosSin(const BcdReal& angle, int angleUnit, BcdReal* c, BcdReal* s) {
  *c = angle;
  *s = angle;
  // The degree results stand only if both succeed; otherwise both outputs are reloaded, as *c may
  // already hold a cosine.
  if (angleUnit == 0 && BcdDegreeTrig(BcdDegreeFunction::kCos, *c) == kBcdDegreeDone &&
      BcdDegreeTrig(BcdDegreeFunction::kSin, *s) == kBcdDegreeDone) {
    return;
  }
  *c = angle;
  *s = angle;
  BcdCos(*c, static_cast<std::uint16_t>(angleUnit));
  BcdSin(*s, static_cast<std::uint16_t>(angleUnit));
}

BcdReal PowerOfTen(int n) {
  if (n < -999 || n > 999) return ErrorValue(3);
  BcdReal v{};
  v.bytes[0] = 0x01;
  const int biased = 1000 + n;
  int bcd = 0;
  // Packs the biased exponent one decimal digit per four bits: n = -3 gives 997, stored as 0x0997,
  // and n = 2 gives 0x1002. The range test above keeps it between 1 and 1999, so four digits
  // suffice.
  for (int shift = 0, k = biased; k > 0; shift += 4, k /= 10) bcd |= (k % 10) << shift;
  BcdSetExponentWord(v, static_cast<std::uint16_t>(bcd));
  return v;
}

}  // namespace graphbcd

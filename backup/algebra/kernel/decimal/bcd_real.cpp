// Constructors, constants and queries of decimal reals.

#include "backup/algebra/kernel/decimal/bcd_real.h"

#include "backup/algebra/kernel/decimal/bcd_access.h"
#include "backup/algebra/kernel/decimal/bcd_pack.h"

#include <cstring>

using namespace bcd_detail;

namespace {

// The low nibble of byte 0 is masked off, so a leftover digit there does not change the kind. Only
// an infinity needs the exponent word, for its sign.
template <class T> BcdKind KindFromBytes(const T& x) {
  switch (x.bytes[0] & 0xF0) {
    case kBcdTagFinite: return BcdKind::Finite;
    case kBcdTagInfinity: return Word(x) <= 0x5000 ? BcdKind::PlusInfinity : BcdKind::MinusInfinity;
    case kBcdTagTrue: return BcdKind::True;
    case kBcdTagFalse: return BcdKind::False;
    case kBcdTagError: return BcdKind::Error;
    // Tags that no operation writes can only come from damaged data; they
    // read as undefined rather than as some number.
    default: return BcdKind::Undefined;
  }
}

// Drops the status, so a literal must have at most 15 digits after leading zeros; a longer one
// would silently leave x as error 16.
void Constant(const char* digits, std::int16_t point, BcdReal& x) {
  BcdFromDigits(digits, point, false, x);
}

}  // namespace

namespace bcd_detail {

// Undoes EncodeExponent and discards the sign. Non-negative values encode as 1..1999 and negative
// ones as 5001..6999, so 5000 separates them: 0x0997 and 0x5997 both give -3.
int DecodeExponent(std::uint16_t word) {
  const int w = ((word >> 12) & 0xF) * 1000 + ((word >> 8) & 0xF) * 100 + ((word >> 4) & 0xF) * 10 + (word & 0xF);
  return w <= 5000 ? w - 1000 : w - 6000;
}

void WidePi(BcdWideReal& w) { BcdWideFromDigits("31415926535897932384626", 1, false, w); }
// Point -1 places a zero after the decimal point: 0.0157..., with all 23 wide digits used.
void WidePiOver200(BcdWideReal& w) { BcdWideFromDigits("15707963267948966192313", -1, false, w); }
void WideNineTenths(BcdWideReal& w) { BcdWideFromDigits("9", 0, false, w); }

}  // namespace bcd_detail

BcdStatus BcdMakeError(std::uint16_t code, BcdReal& x) { return MakeError(x, code); }

BcdStatus BcdFromSmallInt(std::uint16_t n, BcdReal& x) {
  if (n > 10) return MakeError(x, BcdErrDomain);
  MakeZero(x);
  // Zero must keep exponent word 0; the 0x1000 used for 1..9 would break the all-zero form.
  if (n == 0) return 0;
  if (n == 10) {
    // A nibble holds one decimal digit, so 10 is stored as digit 1 with exponent 1.
    x.bytes[0] = 1;
    SetWord(x, 0x1001);
  } else {
    x.bytes[0] = static_cast<std::uint8_t>(n);
    SetWord(x, 0x1000);
  }
  return 0;
}

void BcdMakeUndefined(BcdReal& x) { MakeUndefined(x); }
void BcdMakeTrue(BcdReal& x) { x.bytes[0] = kBcdTagTrue; }
void BcdMakeFalse(BcdReal& x) { x.bytes[0] = kBcdTagFalse; }
void BcdMakePlusInfinity(BcdReal& x) { MakeInfinity(x, false); }
void BcdMakeMinusInfinity(BcdReal& x) { MakeInfinity(x, true); }
// Point 0 puts the first digit right after the decimal point, giving exponent -1 and word 0x0999.
void BcdMakeHalf(BcdReal& x) { Constant("5", 0, x); }
void BcdMakePi(BcdReal& x) { Constant("31415926535898", 1, x); }
void BcdMakeTwoPi(BcdReal& x) { Constant("62831853071796", 1, x); }
void BcdMakeHalfPi(BcdReal& x) { Constant("15707963267949", 1, x); }
void BcdMakeQuarterPi(BcdReal& x) { Constant("78539816339745", 0, x); }
void BcdMakeE(BcdReal& x) { Constant("271828182845905", 1, x); }
void BcdCopy(const BcdReal& src, BcdReal& dst) { std::memmove(&dst, &src, sizeof dst); }

BcdKind BcdKindOf(const BcdReal& x) { return KindFromBytes(x); }
BcdKind BcdWideKindOf(const BcdWideReal& w) { return KindFromBytes(w); }

std::uint16_t BcdErrorCode(const BcdReal& x) {
  // The kind is tested first because in other values the same bytes hold an exponent and sign.
  return BcdKindOf(x) == BcdKind::Error ? CodeOf(x) : 0;
}
std::uint16_t BcdWideErrorCode(const BcdWideReal& w) {
  return BcdWideKindOf(w) == BcdKind::Error ? CodeOf(w) : 0;
}

BcdStatus BcdCheckError(BcdReal& x) {
  BcdStatus status = 0;
  // SettleUnary may rewrite x; its return value, which the rounding operations test to stop early,
  // is not needed here.
  SettleUnary(x, status);
  return status;
}

std::int16_t BcdExponent(const BcdReal& x) {
  // 5000 lies outside -999..999, so callers can tell it from a real exponent.
  if (BcdKindOf(x) != BcdKind::Finite) return 5000;
  const std::uint16_t word = Word(x);
  // Decoding word 0 would give -1000, so zero is answered separately.
  if (word == 0) return 0;
  return static_cast<std::int16_t>(DecodeExponent(word));
}

bool BcdIsNonInteger(const BcdReal& x) {
  return BcdKindOf(x) == BcdKind::Finite && HasFraction(x);
}

int BcdSignificantDigits(const BcdReal& x) {
  if (BcdKindOf(x) != BcdKind::Finite) return 0;
  int last = 0;
  // Scans every digit instead of stopping at a zero, since inner zeros count: 1.05 gives 3, while
  // 100 gives 1.
  for (int i = 0; i < DigitCount(x); ++i)
    if (DigitAt(x.bytes, i) != 0) last = i + 1;
  return last;
}

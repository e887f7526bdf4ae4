#pragma once
// Internal to the decimal-real files: uniform access to the packed and the
// wide form, so that each operation and its special-value rules are written
// once for both. Nothing here computes; the double bridge is in bcd_double.

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal/bcd_real.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace bcd_detail {

inline std::uint16_t Word(const BcdReal& x) { return BcdExponentWord(x); }
inline std::uint16_t Word(const BcdWideReal& x) { return BcdWideExponentWord(x); }
inline void SetWord(BcdReal& x, std::uint16_t w) { BcdSetExponentWord(x, w); }
inline void SetWord(BcdWideReal& x, std::uint16_t w) { BcdWideSetExponentWord(x, w); }
inline BcdKind Kind(const BcdReal& x) { return BcdKindOf(x); }
inline BcdKind Kind(const BcdWideReal& x) { return BcdWideKindOf(x); }
inline double ReadFinite(const BcdReal& x) { return BcdToDouble(x); }
inline double ReadFinite(const BcdWideReal& x) { return BcdWideToDouble(x); }
inline void Store(double d, BcdReal& x) { BcdFromDouble(d, x); }
inline void Store(double d, BcdWideReal& x) { BcdWideFromDouble(d, x); }

// Digits a form carries.
inline constexpr int DigitCount(const BcdReal&) { return 15; }
inline constexpr int DigitCount(const BcdWideReal&) { return 23; }

// Digit i (0 = leading) as its raw nibble.
inline int DigitAt(const std::uint8_t* bytes, int i) {
  if (i == 0) return bytes[0] & 0x0F;
  const std::uint8_t b = bytes[(i + 1) / 2];
  return (i & 1) ? (b >> 4) : (b & 0x0F);
}

inline bool IsNumber(BcdKind k) {
  return k == BcdKind::Finite || k == BcdKind::PlusInfinity || k == BcdKind::MinusInfinity;
}
inline bool IsInfinite(BcdKind k) {
  return k == BcdKind::PlusInfinity || k == BcdKind::MinusInfinity;
}

template <class T> void MakeZero(T& x) { std::memset(x.bytes, 0, sizeof x.bytes); }
template <class T> void MakeUndefined(T& x) { x.bytes[0] = kBcdTagUndefined; }
template <class T> void MakeInfinity(T& x, bool negative) {
  x.bytes[0] = kBcdTagInfinity;
  SetWord(x, negative ? 0x6000 : 0x1000);
}
template <class T> BcdStatus MakeError(T& x, std::uint16_t code) {
  x.bytes[0] = kBcdTagError;
  SetWord(x, code);
  return code;
}
// The code as read back from an error value: the low byte of the word.
template <class T> std::uint16_t CodeOf(const T& x) {
  return static_cast<std::uint16_t>(Word(x) & 0xFF);
}

// The double a number-kind operand reads as: its text for a finite value,
// +-infinity for an infinity.
template <class T> double Read(const T& x) {
  switch (Kind(x)) {
    case BcdKind::PlusInfinity: return std::numeric_limits<double>::infinity();
    case BcdKind::MinusInfinity: return -std::numeric_limits<double>::infinity();
    default: return ReadFinite(x);
  }
}

// The checks every operation of one operand makes first. Returns true when
// they decide the result (status in `status`): an error keeps its code;
// undefined, TRUE and FALSE become undefined with status 0.
// An error value whose code reads as 0 can only be damaged data; it is
// taken as undefined so that a status of 0 never comes with an error value.
template <class T> bool IsReportableError(const T& x) {
  return Kind(x) == BcdKind::Error && CodeOf(x) != 0;
}

template <class T> bool SettleUnary(T& x, BcdStatus& status) {
  if (IsReportableError(x)) {
    status = CodeOf(x);
    return true;
  }
  if (!IsNumber(Kind(x))) {
    MakeUndefined(x);
    status = 0;
    return true;
  }
  return false;
}

// The same for two operands: an error in a wins, then an error in b (copied
// into a), then any undefined, TRUE or FALSE operand.
template <class T> bool SettleBinary(T& a, const T& b, BcdStatus& status) {
  const BcdKind ka = Kind(a);
  const BcdKind kb = Kind(b);
  if (IsReportableError(a)) {
    status = CodeOf(a);
    return true;
  }
  if (IsReportableError(b)) {
    a = b;
    status = CodeOf(a);
    return true;
  }
  if (!IsNumber(ka) || !IsNumber(kb)) {
    MakeUndefined(a);
    status = 0;
    return true;
  }
  return false;
}

// Stores a kernel result and returns its status (always 0: results that
// leave the double range are infinities or zero, NaN is undefined).
template <class T> BcdStatus Result(double d, T& x) {
  Store(d, x);
  return 0;
}

// Decimal exponent decoded from a finite value's word (see BcdExponent).
int DecodeExponent(std::uint16_t word);

// True when a finite value has a non-zero digit after its decimal point.
template <class T> bool HasFraction(const T& x) {
  const std::uint16_t word = Word(x);
  if (word == 0) return false;
  const int e = DecodeExponent(word);
  const int n = DigitCount(x);
  for (int i = e < 0 ? 0 : e + 1; i < n; ++i) {
    if (DigitAt(x.bytes, i) != 0) return true;
  }
  return false;
}

// The exponent word of a finite non-zero value with decimal exponent e
// (-999..999).
std::uint16_t EncodeExponent(int e, bool negative);

// x (finite) times 10^(-shift), exactly: only the exponent word changes. A
// value pushed below the smallest exponent becomes zero, one pushed above
// the largest an infinity.
void ShiftExponent(const BcdReal& x, int shift, BcdWideReal& out);
void ShiftExponent(const BcdWideReal& x, int shift, BcdWideReal& out);

// Wide constants with 23 digits, and the short ones the wrappers use.
void WidePi(BcdWideReal& w);          // 3.1415926535897932384626
void WidePiOver200(BcdWideReal& w);   // 0.015707963267948966192313
void WideNineTenths(BcdWideReal& w);  // 0.9

}  // namespace bcd_detail

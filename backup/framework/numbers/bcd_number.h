#pragma once
// BcdNumber: the applications' value class for one decimal real. It wraps
// exactly one BcdReal and adds a kind, the special values, comparisons,
// arithmetic and elementary functions that settle infinite and
// indeterminate operands before the engine is called, rounding and the text
// shown to the user. Digits are always computed by the engine's routines.
// Domain problems become values (indeterminate, infinities, the engine's
// error values); nothing is raised. Copied by value (12 bytes).
#include <cstdint>

#include "backup/algebra/kernel/decimal/bcd_real.h"

class CalcString;

class BcdNumber {
 public:
  // The kinds: finite values (zero included), the two infinities, and
  // everything else (undefined, TRUE, FALSE, error values) as indeterminate.
  static constexpr int kPlusInfinity = 2;
  static constexpr int kMinusInfinity = 3;
  static constexpr int kFinite = 4;
  static constexpr int kIndeterminate = 5;

  BcdNumber() = default;
  explicit BcdNumber(const BcdReal& value) : value_(value) {}

  static BcdNumber FromWords(std::uint32_t w0, std::uint32_t w1, std::uint32_t w2);
  static BcdNumber FromInt(std::int32_t n);
  // 2 and 3 the infinities, 4 the class's zero (0 x 10^-1), anything else
  // undefined.
  static BcdNumber FromKind(int kind);
  // The numeric value of the text run as a program statement (not merely
  // parsed), so a text may call programs and store variables; callers rely
  // on that. Text that gives no number is indeterminate.
  static BcdNumber FromText(const CalcString& text);

  const BcdReal& Real() const { return value_; }
  // Truncated toward zero for a finite value, 0 for any other kind.
  std::int32_t ToInt() const;

  int Kind() const;
  int IsFinite() const { return HighNibble() == 0 ? 1 : 0; }
  int IsInfinite() const { return HighNibble() == 4 ? 1 : 0; }
  int IsIndeterminate() const { return HighNibble() != 0 && HighNibble() != 4 ? 1 : 0; }
  int IsNegative() const;
  // Finite and at most 10000000 in magnitude.
  std::uint8_t IsModerate() const;
  std::uint16_t ErrorCode() const;

  int AddInPlace(const BcdNumber& b);
  int SubtractInPlace(const BcdNumber& b);
  BcdNumber Negate() const;
  BcdNumber Reciprocal() const;
  // Rounds a finite value to n significant digits (integer digits stay).
  void Round(int n);

  void ToText(CalcString& out) const;
  void ToTextRounded(int n, CalcString& out) const;
  // The text of the magnitude; isNegative tells the sign.
  void ToMagnitudeText(int* isNegative, CalcString& out) const;
  void ToMagnitudeTextRounded(int* isNegative, int n, CalcString& out) const;

 private:
  int HighNibble() const { return value_.bytes[0] >> 4; }
  std::uint16_t ExponentWord() const { return BcdExponentWord(value_); }

  BcdReal value_{};
};

int BcdNumberEqual(const BcdNumber& a, const BcdNumber& b);
int BcdNumberNotEqual(const BcdNumber& a, const BcdNumber& b);
int BcdNumberLess(const BcdNumber& a, const BcdNumber& b);
int BcdNumberLessOrEqual(const BcdNumber& a, const BcdNumber& b);
int BcdNumberGreater(const BcdNumber& a, const BcdNumber& b);
int BcdNumberGreaterOrEqual(const BcdNumber& a, const BcdNumber& b);

BcdNumber BcdNumberAdd(const BcdNumber& a, const BcdNumber& b);
BcdNumber BcdNumberSub(const BcdNumber& a, const BcdNumber& b);
BcdNumber BcdNumberMul(const BcdNumber& a, const BcdNumber& b);
BcdNumber BcdNumberDiv(const BcdNumber& a, const BcdNumber& b);
BcdNumber BcdNumberPow(const BcdNumber& a, const BcdNumber& b);
BcdNumber BcdNumberAbs(const BcdNumber& x);

// Angles in radians.
BcdNumber BcdNumberSqrt(const BcdNumber& x);
BcdNumber BcdNumberExp(const BcdNumber& x);
BcdNumber BcdNumberLn(const BcdNumber& x);
BcdNumber BcdNumberSin(const BcdNumber& x);
BcdNumber BcdNumberCos(const BcdNumber& x);
BcdNumber BcdNumberTan(const BcdNumber& x);
BcdNumber BcdNumberAsin(const BcdNumber& x);
BcdNumber BcdNumberAcos(const BcdNumber& x);
BcdNumber BcdNumberAtan(const BcdNumber& x);
// The angle of the point (x, y).
BcdNumber BcdNumberAtan2(const BcdNumber& y, const BcdNumber& x);
BcdNumber BcdNumberSinh(const BcdNumber& x);
BcdNumber BcdNumberCosh(const BcdNumber& x);
BcdNumber BcdNumberTanh(const BcdNumber& x);
BcdNumber BcdNumberFloor(const BcdNumber& x);
BcdNumber BcdNumberCeil(const BcdNumber& x);
// Into 0..2 pi, both ends included.
BcdNumber BcdNumberNormalizeAngle(const BcdNumber& x);
BcdNumber BcdNumberDegToRad(const BcdNumber& x);
BcdNumber BcdNumberRadToDeg(const BcdNumber& x);

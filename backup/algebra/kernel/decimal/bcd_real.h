#pragma once
// The engine's approximate number: a 12-byte decimal floating-point value.
//
// Layout (the same in memory, in stored expressions and in memory-store
// items, so it is kept as raw bytes):
//   byte 0 high nibble  kind tag (0 finite, 4 infinity, 8 undefined, 9 TRUE,
//                       A FALSE, F error)
//   byte 0 low nibble   leading digit d0 (1..9 in a non-zero finite value)
//   bytes 1..7          digits d1..d14, two per byte, earlier digit high
//   bytes 8..9          always written as 0
//   bytes 10..11        exponent word, little-endian: BCD of 1000 + e, plus
//                       0x5000 when the value is negative; an error value
//                       carries its code there
// Zero is all twelve bytes 0.
//
// Every operation works in place on its first operand and returns a 16-bit
// status: 0 or one of the BcdErrorValue codes. The library never throws,
// keeps no state and does no I/O; the caller decides what a status means.

#include <cstddef>
#include <cstdint>

struct BcdReal {
  std::uint8_t bytes[12];
};
static_assert(sizeof(BcdReal) == 12);

// Working form: the same layout with 23 digits (bytes 0..11) and the
// exponent word in bytes 12..13.
struct BcdWideReal {
  std::uint8_t bytes[14];
};
static_assert(sizeof(BcdWideReal) == 14);

using BcdStatus = std::uint16_t;

// What BcdKindOf reports.
enum class BcdKind : std::uint8_t {
  True = 0,
  False = 1,
  PlusInfinity = 2,
  MinusInfinity = 3,
  Finite = 4,
  Undefined = 5,
  Error = 240,
};

// Codes carried by error values and returned as statuses.
enum BcdErrorValue : std::uint16_t {
  BcdErrInfiniteOperand = 8,   // a finite value was required
  BcdErrDomain = 16,           // argument outside the operation's domain
  BcdErrNotReal = 17,          // the result would not be real
  BcdErrNoFraction = 18,       // no rational approximation within the digits
  BcdErrScaleRange = 28,       // a scaled value left the double range
  BcdErrBooleanNumber = 32,    // TRUE or FALSE used as a number in a comparison
};

// Result of comparisons and sign tests: a set of bits that callers test with
// masks (& 5: not less; & 2: less).
enum BcdRelation : std::uint8_t {
  BcdEqual = 1,
  BcdLess = 2,
  BcdGreater = 4,
  BcdUnequal = 6,
  BcdRelationError = 240,
};

// Angle units as passed to the trigonometric operations (any other value is
// handled by each operation's rule for unknown units).
enum BcdAngleUnit : std::uint16_t {
  BcdDegrees = 0,
  BcdRadians = 1,
  BcdGrads = 2,
};

// Kind tags (high nibble of byte 0).
inline constexpr std::uint8_t kBcdTagFinite = 0x00;
inline constexpr std::uint8_t kBcdTagInfinity = 0x40;
inline constexpr std::uint8_t kBcdTagUndefined = 0x80;
inline constexpr std::uint8_t kBcdTagTrue = 0x90;
inline constexpr std::uint8_t kBcdTagFalse = 0xA0;
inline constexpr std::uint8_t kBcdTagError = 0xF0;

// Added to the exponent word of a negative value.
inline constexpr std::uint16_t kBcdNegativeWord = 0x5000;

// Buffer sizes, NUL included, for BcdToText and BcdWideToText.
inline constexpr std::size_t kBcdTextBytes = 24;      // "-d." 14 digits "E-999"
inline constexpr std::size_t kBcdWideTextBytes = 32;  // "-d." 22 digits "E-999"

// Raw exponent word access (little-endian bytes 10..11).
inline std::uint16_t BcdExponentWord(const BcdReal& x) {
  return static_cast<std::uint16_t>(x.bytes[10] | (x.bytes[11] << 8));
}
inline void BcdSetExponentWord(BcdReal& x, std::uint16_t word) {
  x.bytes[10] = static_cast<std::uint8_t>(word & 0xFF);
  x.bytes[11] = static_cast<std::uint8_t>(word >> 8);
}
inline std::uint16_t BcdWideExponentWord(const BcdWideReal& w) {
  return static_cast<std::uint16_t>(w.bytes[12] | (w.bytes[13] << 8));
}
inline void BcdWideSetExponentWord(BcdWideReal& w, std::uint16_t word) {
  w.bytes[12] = static_cast<std::uint8_t>(word & 0xFF);
  w.bytes[13] = static_cast<std::uint8_t>(word >> 8);
}

// ---- Constructors and constants -------------------------------------------
// Making a special value writes byte 0 (and, for the infinities and the error
// value, the exponent word); the other bytes keep what they held.

// Error value with the code in the exponent word; returns the code.
BcdStatus BcdMakeError(std::uint16_t code, BcdReal& x);
// n from 0 to 10; any other n makes error 16 and returns 16.
BcdStatus BcdFromSmallInt(std::uint16_t n, BcdReal& x);
void BcdMakeUndefined(BcdReal& x);
void BcdMakeTrue(BcdReal& x);
void BcdMakeFalse(BcdReal& x);
void BcdMakePlusInfinity(BcdReal& x);
void BcdMakeMinusInfinity(BcdReal& x);
void BcdMakeHalf(BcdReal& x);       // 0.5
void BcdMakePi(BcdReal& x);         // 3.1415926535898
void BcdMakeTwoPi(BcdReal& x);      // 6.2831853071796
void BcdMakeHalfPi(BcdReal& x);     // 1.5707963267949
void BcdMakeQuarterPi(BcdReal& x);  // 0.78539816339745
void BcdMakeE(BcdReal& x);          // 2.71828182845905
void BcdCopy(const BcdReal& src, BcdReal& dst);

// ---- Queries ---------------------------------------------------------------

BcdKind BcdKindOf(const BcdReal& x);
BcdKind BcdWideKindOf(const BcdWideReal& w);
// The code of an error value, 0 for any other value.
std::uint16_t BcdErrorCode(const BcdReal& x);
std::uint16_t BcdWideErrorCode(const BcdWideReal& w);
// Error value: its code. Finite or infinite: 0. Undefined, TRUE or FALSE:
// x becomes undefined, 0.
BcdStatus BcdCheckError(BcdReal& x);
// Decimal exponent of a finite value (0 for zero); 5000 for any value that
// is not finite.
std::int16_t BcdExponent(const BcdReal& x);
// True when finite x has a non-zero fractional part.
bool BcdIsNonInteger(const BcdReal& x);
// The significant digits of finite x up to its last non-zero one (0 for
// zero and for any value that is not finite): 2.5 has 2, pi 15.
int BcdSignificantDigits(const BcdReal& x);

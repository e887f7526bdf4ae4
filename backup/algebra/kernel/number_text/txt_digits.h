#pragma once
// The pieces the number formatters are built from: a decimal real taken
// apart into its digits, the digits written in one of three styles, the
// exponent part and the words of the special values.
//
// Texts are calculator text: ASCII digits, signs and point, with the
// two-byte characters of kTxtExponentMark (0xEE 0x03), kTxtInfinity
// (0xEE 0x05), kTxtImaginaryUnit (0xEE 0x01), kTxtPolarE (0xEE 0x02) and
// kTxtTruncationMark (0xEE 0x8F). No state, no allocation.

#include <cstdint>

#include "backup/algebra/kernel/decimal/bcd_real.h"

// Room every formatter output needs, NUL included.
constexpr int kTxtNumberBytes = 80;

constexpr char kTxtExponentMark[] = "\xEE\x03";
constexpr char kTxtImaginaryUnit[] = "\xEE\x01";
constexpr char kTxtPolarE[] = "\xEE\x02";
constexpr char kTxtInfinity[] = "\xEE\x05";
constexpr char kTxtTruncationMark[] = "\xEE\x8F";

// The value d0.d1...d14 x 10^exponent. The point position is the index of
// the digit after which the point stands (negative: written with a leading
// "0." and -position - 1 zeros). A zero value is all zeros.
struct TxtDigitRecord {
  int16_t exponent;
  int16_t point;
  uint8_t negative;
  uint8_t digits[15];
};

// Digit-writing styles.
enum TxtDigitStyle : int {
  kTxtScientific = 0,  // trailing zeros kept; no point after a single digit
  kTxtNormal = 1,      // trailing zeros dropped; no point without a fraction digit
  kTxtFixed = 2,       // trailing zeros kept; a point even with no fraction digit
};

// 1 for a special value (record zeroed), else 0 with the record filled (the
// point position set to 0).
int TxtDecomposeReal(const BcdReal& value, TxtDigitRecord& record);

// Appends the sign, then `count` digits of the record in the style, at the
// record's point position. Returns the new end of the text (NUL written).
char* TxtWriteDigits(const TxtDigitRecord& record, int count, int style, char* out, bool plus);

// Appends the exponent mark, '-' or '+', and the exponent's magnitude.
char* TxtExponentText(const TxtDigitRecord& record, char* out);

// The word of a special value: "" for the error with code 31, "Error" for
// any other error, "Undefined", "TRUE", "FALSE", or an optional sign and the
// infinity character.
char* TxtSpecialText(const BcdReal& value, char* out, bool plus);

namespace txt_detail {

// True for a value that is not a finite number (kind tag above 0).
inline bool IsSpecial(const BcdReal& value) { return value.bytes[0] > 0x0F; }
inline bool IsZero(const BcdReal& value) { return !IsSpecial(value) && (value.bytes[0] & 0x0F) == 0; }

// Characters of calculator text (a two-byte character counts once).
int CharCount(const char* text);

}  // namespace txt_detail

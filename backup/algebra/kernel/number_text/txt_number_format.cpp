/*
 * Rounds a decimal real, takes it apart into a digit record and picks the layout from the exponent
 * after rounding. Special values leave early with their word. The point position has to be in the
 * record before the digits are written, and the exponent part starts where the digit writer
 * stopped. The full-precision form skips the rounding.
 */
#include "backup/algebra/kernel/number_text/txt_number_format.h"

#include "backup/algebra/kernel/decimal/bcd_round.h"
#include "backup/algebra/kernel/number_text/txt_digits.h"

namespace {

using txt_detail::IsSpecial;
using txt_detail::IsZero;

// Rounds a finite value with BcdRoundSignificant; a special result (or a
// refused parameter) leaves the value as it was.
BcdReal Rounded(const BcdReal& value, int parameter) {
  // Callers pass one more than the number of digits they write. The fixed form reaches zero or
  // less for tiny values, which would wrap in the unsigned cast below.
  if (IsSpecial(value) || parameter < 1) return value;
  BcdReal r = value;
  if (BcdRoundSignificant(r, static_cast<std::uint16_t>(parameter)) != 0 || IsSpecial(r)) return value;
  return r;
}

void Scientific(TxtDigitRecord& record, int count, int style, char* out, bool plus) {
  record.point = 0;
  char* end = TxtWriteDigits(record, count, style, out, plus);
  TxtExponentText(record, end);
}

}  // namespace

int TxtFormatNorm(const BcdReal& value, char* out, int variant, bool plus) {
  // Rounding comes before the layout choice because a carry can raise the exponent: 9999999999.9
  // becomes 10^10 and is written in scientific form.
  const BcdReal rounded = Rounded(value, 11);
  TxtDigitRecord record;
  if (TxtDecomposeReal(rounded, record) != 0) {
    TxtSpecialText(rounded, out, plus);
    return 1;
  }
  const int e = record.exponent;
  const int lowest = variant == 3 ? -9 : -2;
  if (e < lowest || e > 9) {
    Scientific(record, 10, kTxtNormal, out, plus);
    return 1;
  }
  record.point = static_cast<int16_t>(e);
  // Below one, leading zeros and digits together fill at most 11 decimals: e = -9 gives 8 zeros
  // and 3 digits, e = -2 one zero and 10 digits.
  TxtWriteDigits(record, e < 0 ? e + 12 : 10, kTxtNormal, out, plus);
  return 1;
}

int TxtFormatFix(const BcdReal& value, char* out, int decimals, bool plus) {
  if (decimals < 0) decimals = 0;
  if (decimals > 9) decimals = 9;
  TxtDigitRecord record;
  if (TxtDecomposeReal(value, record) != 0) {
    TxtSpecialText(value, out, plus);
    return 1;
  }
  if (IsZero(value)) {
    TxtWriteDigits(record, decimals + 1, kTxtFixed, out, plus);
    return 1;
  }
  int parameter = record.exponent + decimals + 2;
  if (parameter > 11) parameter = 11;
  const BcdReal rounded = Rounded(value, parameter);
  TxtDecomposeReal(rounded, record);
  const int g = record.exponent;
  if (g > 9) {
    Scientific(record, 10, kTxtNormal, out, plus);
    return 1;
  }
  // The first digit lies beyond the last decimal shown, as for -0.0004 at two decimals. The fresh
  // record carries no sign, so the text is 0.00 without a minus.
  if (IsZero(rounded) || g < -decimals) {
    TxtDigitRecord zero{};
    TxtWriteDigits(zero, decimals + 1, kTxtFixed, out, plus);
    return 1;
  }
  record.point = static_cast<int16_t>(g);
  // Integer places plus decimals, capped at ten: 123456789 with nine decimals asks for 18 digits
  // and comes out as 123456789.0.
  const int count = decimals + g + 1 < 10 ? decimals + g + 1 : 10;
  TxtWriteDigits(record, count, kTxtFixed, out, plus);
  return 1;
}

int TxtFormatSci(const BcdReal& value, char* out, int digits, bool plus) {
  if (digits <= 0 || digits > 10) digits = 10;
  const BcdReal rounded = Rounded(value, digits + 1);
  TxtDigitRecord record;
  if (TxtDecomposeReal(rounded, record) != 0) {
    TxtSpecialText(rounded, out, plus);
    return 1;
  }
  Scientific(record, digits, kTxtScientific, out, plus);
  return 1;
}

int TxtFormatReal(const BcdReal& value, char* out, bool plus) {
  TxtDigitRecord record;
  if (TxtDecomposeReal(value, record) != 0) {
    TxtSpecialText(value, out, plus);
    return 1;
  }
  const int e = record.exponent;
  if (e < -2 || e > 9) {
    Scientific(record, 15, kTxtNormal, out, plus);
    return 1;
  }
  record.point = static_cast<int16_t>(e);
  TxtWriteDigits(record, 15, kTxtNormal, out, plus);
  return 1;
}

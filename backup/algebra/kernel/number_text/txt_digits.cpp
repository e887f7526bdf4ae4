/*
 * Takes a packed decimal apart into digits, exponent and sign, and writes such records as text.
 * TxtDecomposeReal leaves the point at 0; TxtWriteDigits reads it from the record, so another
 * position must be set in between. The writers end their text with a NUL and return its address,
 * so the next piece, such as the exponent, can be appended there.
 */
#include "backup/algebra/kernel/number_text/txt_digits.h"

#include <cstring>

namespace {

char* Append(char* out, const char* text) {
  const std::size_t n = std::strlen(text);
  std::memcpy(out, text, n + 1);
  return out + n;
}

// Positions outside the 15 stored digits read as 0, so a larger count pads with zeros.
int DigitAt(const TxtDigitRecord& record, int i) { return (i >= 0 && i < 15) ? record.digits[i] : 0; }

}  // namespace

namespace txt_detail {

int CharCount(const char* text) {
  int count = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++count) {
    // A lead byte directly before the NUL counts as a single character, which keeps the pointer
    // from stepping over the end.
    p += (*p >= 0x80 && *p <= 0xFE && p[1] != 0) ? 2 : 1;
  }
  return count;
}

}  // namespace txt_detail

int TxtDecomposeReal(const BcdReal& value, TxtDigitRecord& record) {
  std::memset(&record, 0, sizeof record);
  if (txt_detail::IsSpecial(value)) return 1;
  // Zero keeps the cleared record; TxtWriteDigits recognises it by its first digit being 0.
  if (txt_detail::IsZero(value)) return 0;
  const uint16_t word = BcdExponentWord(value);
  const int digits = ((word >> 8) & 0xF) * 100 + ((word >> 4) & 0xF) * 10 + (word & 0xF);
  // Negative exponents are stored with 1000 added: 0x0998 gives 998 - 1000 = -2, while 0x1012
  // gives 12. For negative numbers the leading digit is 5 or more, so 0x5998 is again -2.
  const bool biased = word < 0x1000 || (word >> 12) == 5;
  record.exponent = static_cast<int16_t>(biased ? digits - 1000 : digits);
  record.negative = word >= 0x5000 ? 1 : 0;
  record.digits[0] = value.bytes[0] & 0x0F;
  for (int i = 1; i < 15; ++i) {
    // Digit 0 sits alone in the low half of byte 0; after it each byte holds two, so digits 1 and
    // 2 come from byte 1 and digit 14 from the low half of byte 7.
    const uint8_t byte = value.bytes[(i + 1) / 2];
    record.digits[i] = (i % 2 == 1) ? (byte >> 4) : (byte & 0x0F);
  }
  // A damaged nibble above 9 is shown as 9 rather than as a stray byte.
  for (uint8_t& d : record.digits) {
    if (d > 9) d = 9;
  }
  return 0;
}

char* TxtWriteDigits(const TxtDigitRecord& record, int count, int style, char* out, bool plus) {
  if (record.negative) {
    *out++ = '-';
  } else if (plus) {
    *out++ = '+';
  }
  int n = count < 1 ? 1 : count;
  const int p = record.point;
  if (record.digits[0] == 0) {
    *out++ = '0';
    if (style == kTxtFixed || (style == kTxtScientific && n != 1)) {
      *out++ = '.';
      for (int i = 1; i < n; ++i) *out++ = '0';
    }
    *out = '\0';
    return out;
  }
  // The point lies before the first digit: p = -3 with the digits 12 writes "0.", two zeros and
  // "12", giving 0.0012.
  if (p < 0) {
    if (style == kTxtNormal) {
      while (n > 1 && DigitAt(record, n - 1) == 0) --n;
    }
    *out++ = '0';
    *out++ = '.';
    for (int i = 0; i < -p - 1; ++i) *out++ = '0';
    for (int i = 0; i < n; ++i) *out++ = static_cast<char>('0' + DigitAt(record, i));
    *out = '\0';
    return out;
  }
  if (style == kTxtNormal) {
    while (n > p + 1 && DigitAt(record, n - 1) == 0) --n;
  }
  // Fewer digits than the integer part needs are filled with zeros.
  const int written = n < p + 1 ? p + 1 : n;
  // The point follows digit p: 1250 with count 4 and p = 1 is trimmed to 125 in normal style and
  // gives 12.5. Fixed style writes the point even with no decimals after it.
  for (int i = 0; i < written; ++i) {
    *out++ = static_cast<char>('0' + DigitAt(record, i));
    if (i == p && (written > p + 1 || style == kTxtFixed)) *out++ = '.';
  }
  *out = '\0';
  return out;
}

char* TxtExponentText(const TxtDigitRecord& record, char* out) {
  out = Append(out, kTxtExponentMark);
  int e = record.exponent;
  *out++ = e < 0 ? '-' : '+';
  if (e < 0) e = -e;
  char digits[8];
  int n = 0;
  do {
    // Digits arise from the last to the first and are written back in reverse; the loop runs at
    // least once, so exponent 0 still gives "+0".
    digits[n++] = static_cast<char>('0' + e % 10);
    e /= 10;
  } while (e > 0);
  while (n > 0) *out++ = digits[--n];
  *out = '\0';
  return out;
}

char* TxtSpecialText(const BcdReal& value, char* out, bool plus) {
  switch (value.bytes[0] & 0xF0) {
    case kBcdTagError:
      return Append(out, (BcdExponentWord(value) & 0xFF) == 31 ? "" : "Error");
    case kBcdTagTrue: return Append(out, "TRUE");
    case kBcdTagFalse: return Append(out, "FALSE");
    case kBcdTagInfinity:
      // Infinity is the only special value with a sign; `plus` has no effect on the others.
      if (BcdExponentWord(value) > 0x5000) {
        *out++ = '-';
      } else if (plus) {
        *out++ = '+';
      }
      return Append(out, kTxtInfinity);
    default: return Append(out, "Undefined");
  }
}

/*
 * Reads a number text in one pass, packing digits into the value as they arrive while the reader
 * state tracks signs, point and exponent. The value must start zeroed, since later digits are ORed
 * in. Constants, infinities and oversized exponents end the pass at once; otherwise Finish joins
 * the mantissa's exponent with the written one and stores the exponent word. Malformed text leaves
 * through Undefined, whose 0 is the parser's failure result.
 */
#include "backup/algebra/kernel/number_text/txt_number_parse.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr uint8_t kTokenLead = 0xE4;
constexpr uint8_t kSymbolLead = 0xEE;

// Kept far from any limit of int so that text of any length cannot wrap it.
constexpr int32_t kAccumulatorBound = 1000000;

struct Reader {
  const uint8_t* p;
  bool negative = false;
  int32_t accumulator = 1000;  // 1000 + decimal exponent
  int packed = 0;              // significant digits stored (at most 15)
  bool significant = false;    // a significant digit was read
  bool point = false;
  bool inExponent = false;
  bool exponentNegative = false;
  int exponentDigits = 0;
  int32_t exponent = 0;
};

void Bump(int32_t& accumulator, int32_t delta) {
  accumulator += delta;
  if (accumulator > kAccumulatorBound) accumulator = kAccumulatorBound;
  if (accumulator < -kAccumulatorBound) accumulator = -kAccumulatorBound;
}

void Zero(BcdReal& value) { std::memset(&value, 0, sizeof value); }

int Undefined(BcdReal& value) {
  Zero(value);
  BcdMakeUndefined(value);
  return 0;
}

void Infinity(BcdReal& value, bool negative) {
  Zero(value);
  if (negative) {
    BcdMakeMinusInfinity(value);
  } else {
    BcdMakePlusInfinity(value);
  }
}

// The first digit sits alone in the low half of byte 0, and the others go two to a byte, high half
// first: index 1 and 2 share byte 1, index 14 is the low half of byte 7.
void PackDigit(BcdReal& value, int index, int digit) {
  if (index == 0) {
    value.bytes[0] = static_cast<uint8_t>(digit);
  } else if (index % 2 == 1) {
    value.bytes[(index + 1) / 2] |= static_cast<uint8_t>(digit << 4);
  } else {
    value.bytes[(index + 1) / 2] |= static_cast<uint8_t>(digit);
  }
}

// True when p starts the exponent mark in either form.
bool IsExponentMark(const uint8_t* p) {
  return (p[0] == kTokenLead && p[1] == 0x04) || (p[0] == kSymbolLead && p[1] == 0x03);
}

// A constant token: the parse ends with its value. False for a token this
// parser does not know.
bool Constant(uint8_t code, bool negative, BcdReal& value) {
  Zero(value);
  switch (code) {
    case 0x01: Infinity(value, negative); return true;
    case 0x02: BcdMakePi(value); return true;  // a '-' before pi or e is not applied
    case 0x03: BcdMakeE(value); return true;
    case 0x06: BcdMakeFalse(value); return true;
    case 0x07: BcdMakeTrue(value); return true;
    case 0x08: BcdMakeUndefined(value); return true;
    case 0x0B: BcdMakeError(31, value); return true;
    default: return false;
  }
}

void Finish(const Reader& r, BcdReal& value) {
  int32_t accumulator = r.accumulator;
  Bump(accumulator, r.exponentNegative ? -r.exponent : r.exponent);
  // A first digit of 0 means no significant digit was stored, as for an empty text. An accumulator
  // of 0 or less is an exponent of -1000 or lower, which becomes zero.
  if ((value.bytes[0] & 0x0F) == 0 || accumulator <= 0) {
    Zero(value);
    return;
  }
  if (accumulator >= 2000) {
    Infinity(value, r.negative);
    return;
  }
  const int a = accumulator;
  // Writes the four decimal digits of the biased exponent as one hex digit each, and a negative
  // value adds 0x5000. For -12.5 the accumulator is 1001, giving 0x1001 and then 0x6001.
  uint16_t word = static_cast<uint16_t>(((a / 1000) << 12) | ((a / 100 % 10) << 8) | ((a / 10 % 10) << 4) | (a % 10));
  if (r.negative) word = static_cast<uint16_t>(word + 0x5000);
  BcdSetExponentWord(value, word);
}

}  // namespace

int TxtParseReal(const char* text, BcdReal& value) {
  Zero(value);
  if (text == nullptr) return Undefined(value);
  Reader r{reinterpret_cast<const uint8_t*>(text)};
  while (*r.p != 0) {
    const uint8_t c = *r.p;
    if (c == ' ' || c == '\n' || c == '+') {
      ++r.p;
      continue;
    }
    // The flag is set, not toggled, so a second '-' in the same part changes nothing.
    if (c == '-') {
      (r.inExponent ? r.exponentNegative : r.negative) = true;
      ++r.p;
      continue;
    }
    // Tested before the general lead-byte branch below, which would reject the mark as an unknown
    // token.
    if (IsExponentMark(r.p)) {
      if (r.inExponent) return Undefined(value);
      r.inExponent = true;
      // A mark with no significant digit before it gets a mantissa of 1, so the mark followed by 3
      // reads as 1000.
      if (!r.significant) {
        PackDigit(value, 0, 1);
        r.packed = 1;
        r.significant = true;
      }
      r.p += 2;
      continue;
    }
    if (r.inExponent) {
      if (c < '0' || c > '9') return Undefined(value);
      // Leading zeros are not counted, so 0005 is still a one-digit exponent. A fourth counted
      // digit means at least 1000, and the result is settled without reading further.
      if (c != '0' || r.exponentDigits > 0) {
        if (++r.exponentDigits == 4) {
          if (r.exponentNegative) {
            Zero(value);
          } else {
            Infinity(value, r.negative);
          }
          return 1;
        }
        r.exponent = r.exponent * 10 + (c - '0');
      }
      ++r.p;
      continue;
    }
    if (c == kTokenLead || c == kSymbolLead) {
      // Reading one byte ahead stays inside the text: after a lone lead byte it is the NUL, which
      // matches no token and gives undefined.
      const uint8_t trail = r.p[1];
      if (c == kTokenLead && Constant(trail, r.negative, value)) return 1;
      if (c == kSymbolLead && trail == 0x05) {
        Infinity(value, r.negative);
        return 1;
      }
      return Undefined(value);
    }
    if (c == '.') {
      if (r.point) return Undefined(value);
      r.point = true;
      ++r.p;
      continue;
    }
    if (c < '0' || c > '9') return Undefined(value);
    if (c == '0' && !r.significant) {
      // A leading zero that ends the text, or stands right before the
      // exponent mark with no digit read, makes the whole value zero.
      if (r.p[1] == 0 || IsExponentMark(r.p + 1)) {
        Zero(value);
        return 1;
      }
      // Zeros between the point and the first significant digit lower the exponent. In 0.05 the
      // zero brings the accumulator to 999 and the 5 to 998, which is 10^-2.
      if (r.point) Bump(r.accumulator, -1);
      ++r.p;
      continue;
    }
    // Digits past the fifteenth are not stored, but before the point they still raise the
    // exponent, so a long integer keeps its magnitude.
    if (r.packed < 15) PackDigit(value, r.packed++, c - '0');
    if (!r.point) {
      if (r.significant) Bump(r.accumulator, 1);
    } else if (!r.significant) {
      Bump(r.accumulator, -1);
    }
    r.significant = true;
    ++r.p;
  }
  Finish(r, value);
  return 1;
}

// Packed and wide forms, and packing of digit strings.

#include "backup/algebra/kernel/decimal/bcd_pack.h"

#include "backup/algebra/kernel/decimal/bcd_access.h"

#include <cstring>

using namespace bcd_detail;

namespace {

template <class T> BcdStatus PackDigits(const char* digits, int point, bool negative, T& x) {
  // The digit loop ORs nibbles into these cleared bytes, and a string of zeros returns this zero
  // as it stands.
  MakeZero(x);
  if (digits == nullptr) return MakeError(x, BcdErrDomain);
  const std::size_t length = std::strlen(digits);
  if (length == 0) return MakeError(x, BcdErrDomain);
  for (std::size_t i = 0; i < length; ++i) {
    if (digits[i] < '0' || digits[i] > '9') return MakeError(x, BcdErrDomain);
  }
  // Leading zeros move the decimal point; trailing zeros carry nothing.
  std::size_t first = 0;
  while (first < length && digits[first] == '0') ++first;
  if (first == length) return 0;  // a string of zeros is the zero value
  std::size_t end = length;
  while (digits[end - 1] == '0') --end;
  const std::size_t count = end - first;
  if (count > static_cast<std::size_t>(DigitCount(x))) return MakeError(x, BcdErrDomain);
  // For "0025" with point 3, first is 2 and biased is 1000, so the exponent is 0 and the value
  // 2.5. The lower bound of 1 keeps a non-zero value off exponent word 0, which is read as zero.
  const int biased = 999 + point - static_cast<int>(first);
  if (biased < 1 || biased > 1999) return MakeError(x, BcdErrDomain);

  for (std::size_t i = 0; i < count; ++i) {
    const auto d = static_cast<std::uint8_t>(digits[first + i] - '0');
    if (i == 0) {
      x.bytes[0] = d;
    } else {
      // Odd i fills the high nibble and even i the low one: d1 and d2 share byte 1, d3 opens byte
      // 2.
      std::uint8_t& b = x.bytes[(i + 1) / 2];
      b = static_cast<std::uint8_t>((i & 1) ? (b | (d << 4)) : (b | d));
    }
  }
  SetWord(x, EncodeExponent(biased - 1000, negative));
  return 0;
}

}  // namespace

namespace bcd_detail {

// Needs e in -999..999. For e = -3 the word is 0x0997, or 0x5997 when negative; the top digit is
// at most 1, so adding the sign cannot carry.
std::uint16_t EncodeExponent(int e, bool negative) {
  const int biased = 1000 + e;
  const auto word = static_cast<std::uint16_t>(((biased / 1000) << 12) | ((biased / 100 % 10) << 8) |
                                               ((biased / 10 % 10) << 4) | (biased % 10));
  return negative ? static_cast<std::uint16_t>(word + kBcdNegativeWord) : word;
}

void ShiftExponent(const BcdReal& x, int shift, BcdWideReal& out) {
  BcdWideReal w;
  BcdUnpack(x, w);
  ShiftExponent(w, shift, out);
}

// Divides by 10^shift through the exponent alone. Zero and non-finite values stay plain copies,
// since their word holds no exponent to shift.
void ShiftExponent(const BcdWideReal& x, int shift, BcdWideReal& out) {
  out = x;
  const std::uint16_t word = BcdWideExponentWord(x);
  if (word == 0 || BcdWideKindOf(x) != BcdKind::Finite) return;
  const bool negative = word > kBcdNegativeWord;
  const int e = DecodeExponent(word) - shift;
  if (e < -999) {
    MakeZero(out);
  } else if (e > 999) {
    // Clears the old digits, because making an infinity rewrites only byte 0 and the exponent
    // word.
    MakeZero(out);
    MakeInfinity(out, negative);
  } else {
    SetWord(out, EncodeExponent(e, negative));
  }
}

}  // namespace bcd_detail

void BcdUnpack(const BcdReal& x, BcdWideReal& w) {
  // Read before the bytes move: if both forms share storage, clearing bytes 8..11 would wipe the
  // packed word.
  const std::uint16_t word = BcdExponentWord(x);
  std::memmove(w.bytes, x.bytes, 8);
  std::memset(w.bytes + 8, 0, 4);
  BcdWideSetExponentWord(w, word);
}

// Cuts the extra digits without rounding; the kind tag travels in byte 0, so an error keeps its
// code.
void BcdPack(const BcdWideReal& w, BcdReal& x) {
  const std::uint16_t word = BcdWideExponentWord(w);
  std::memmove(x.bytes, w.bytes, 8);
  x.bytes[8] = 0;
  x.bytes[9] = 0;
  BcdSetExponentWord(x, word);
}

BcdStatus BcdFromDigits(const char* digits, std::int16_t point, bool negative, BcdReal& x) {
  return PackDigits(digits, point, negative, x);
}

BcdStatus BcdWideFromDigits(const char* digits, std::int16_t point, bool negative, BcdWideReal& w) {
  return PackDigits(digits, point, negative, w);
}

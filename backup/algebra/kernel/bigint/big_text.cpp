// Big integers: conversion from and to decimal text.

#include <algorithm>
#include <cstring>
#include <string>

#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/bigint/big_limbs.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_output_buffer.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"

using namespace cas::big;

namespace {

constexpr std::uint64_t kTenPow19 = 10000000000000000000ull;

// Decimal digits of the magnitude, most significant first, no leading zero.
std::string MagnitudeDigits(const BigInt* x) {
  Limbs v;
  Load(v, x);
  if (v.n == 0) return "0";
  std::string reversed;
  while (v.n > 0) {
    std::uint64_t chunk = DivSmall(v, kTenPow19);
    for (int i = 0; i < 19 && (v.n > 0 || chunk != 0); ++i) {
      reversed.push_back(static_cast<char>('0' + chunk % 10));
      chunk /= 10;
    }
  }
  return std::string(reversed.rbegin(), reversed.rend());
}

bool AllDecimalDigits(const char* text, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

BigInt* Overflowed() {
  BigInt* x = BigFromByte(0);
  BigBytes(x)[0] = kBigKindOverflow;
  return x;
}

class SavedOutputCount {
 public:
  SavedOutputCount() : saved_(CasOutputCount()) { CasSetOutputCount(0); }
  ~SavedOutputCount() { CasSetOutputCount(saved_); }
  SavedOutputCount(const SavedOutputCount&) = delete;
  SavedOutputCount& operator=(const SavedOutputCount&) = delete;

 private:
  std::uint32_t saved_;
};

}  // namespace

void BigDigitStringFree(BigDigitString* digits) {
  if (digits == nullptr) CasRaiseError(kCasErrInternal);
  CasFree(digits);
}

BigInt* BigFromDecimalText(const char* text) {
  if (text == nullptr) CasRaiseError(kCasErrInternal);
  while (text[0] == '0' && text[1] != '\0') ++text;  // "000" keeps one '0'
  const std::size_t count = std::strlen(text);
  // Base-100 digits from the least significant pair of characters; the
  // characters are not validated (callers pass digits), so each digit is
  // taken as the byte the pairing gives.
  const std::size_t pairs = (count + 1) / 2;
  Limbs value;
  value.n = 0;
  if (AllDecimalDigits(text, count)) {
    // Plain digits: nineteen at a time. Every prefix is at most the whole
    // value, so the size check at each chunk ends where the pairs' would.
    std::size_t at = 0;
    while (at < count) {
      const std::size_t take = std::min<std::size_t>(19, count - at);
      std::uint64_t chunk = 0, scale = 1;
      for (std::size_t i = 0; i < take; ++i, scale *= 10) chunk = chunk * 10 + static_cast<unsigned>(text[at + i] - '0');
      MulSmallAdd(value, scale, chunk);
      at += take;
      if (ByteLength(value) >= 255) return Overflowed();
    }
    return NewValue(value, false);
  }
  for (std::size_t p = pairs; p-- > 0;) {
    const std::size_t low = count - 1 - 2 * p;  // character index of the ones digit
    unsigned digit = static_cast<unsigned char>(text[low]) - '0';
    if (low > 0 && 2 * p + 1 < count) digit += 10u * (static_cast<unsigned char>(text[low - 1]) - '0');
    MulSmallAdd(value, 100, digit & 0xFFu);
    if (ByteLength(value) >= 255) return Overflowed();
  }
  return NewValue(value, false);
}

BigInt* BigFromScaledDecimal(std::uint64_t digits, int zeros) {
  if (zeros < 0) CasRaiseError(kCasErrInternal);
  Limbs value;
  value.n = 0;
  MulSmallAdd(value, 1, digits);
  // The value only grows, so the size check after each factor ends where
  // the text's would.
  for (; zeros > 0; zeros -= 19) {
    std::uint64_t scale = 1;
    for (int i = 0; i < std::min(zeros, 19); ++i) scale *= 10;
    MulSmallAdd(value, scale, 0);
    if (ByteLength(value) >= 255) return Overflowed();
  }
  return NewValue(value, false);
}

int BigDecimalLength(const BigInt* x) {
  NeedBlock(x);
  return static_cast<int>(MagnitudeDigits(x).size()) + (BigIsNegative(x) ? 1 : 0);
}

char* BigAppendDecimal(BigInt* x, char* out) {
  NeedBlock(x);
  const std::string digits = MagnitudeDigits(x);
  if (BigIsNegative(x)) out = CasAppendOutputChar(out, '-');
  for (char c : digits) out = CasAppendOutputChar(out, c);
  CasFree(x);
  return out;
}

char* BigAppendDecimalUncounted(BigInt* x, char* out) {
  SavedOutputCount saved;
  return BigAppendDecimal(x, out);
}

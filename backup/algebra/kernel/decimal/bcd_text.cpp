// Text form of decimal reals.

#include "backup/algebra/kernel/decimal/bcd_text.h"

#include "backup/algebra/kernel/decimal/bcd_access.h"

using namespace bcd_detail;

namespace {

// A nibble above 9 can only come from damaged data; it is written as '?' so
// that the text never reads as a number it does not hold.
char DigitChar(int nibble) { return nibble <= 9 ? static_cast<char>('0' + nibble) : '?'; }

void WriteText(const std::uint8_t* bytes, int digitCount, std::uint16_t word, char* out) {
  if (word == 0) {
    out[0] = '0';
    out[1] = '\0';
    return;
  }
  if (word >= kBcdNegativeWord) {
    *out++ = '-';
    word = static_cast<std::uint16_t>(word - kBcdNegativeWord);
  }
  *out++ = DigitChar(DigitAt(bytes, 0));
  *out++ = '.';
  for (int i = 1; i < digitCount; ++i) *out++ = DigitChar(DigitAt(bytes, i));
  if (word != 0x1000) {
    const int nibbles[4] = {(word >> 12) & 0xF, (word >> 8) & 0xF, (word >> 4) & 0xF, word & 0xF};
    bool valid = true;
    for (int n : nibbles) valid = valid && n <= 9;
    *out++ = 'E';
    if (!valid) {
      *out++ = '?';
    } else {
      int e = nibbles[0] * 1000 + nibbles[1] * 100 + nibbles[2] * 10 + nibbles[3] - 1000;
      if (e < 0) {
        *out++ = '-';
        e = -e;
      }
      char reversed[5];
      int n = 0;
      do {
        reversed[n++] = static_cast<char>('0' + e % 10);
        e /= 10;
      } while (e != 0);
      while (n > 0) *out++ = reversed[--n];
    }
  }
  *out = '\0';
}

}  // namespace

void BcdToText(const BcdReal& x, char* text) { WriteText(x.bytes, 15, BcdExponentWord(x), text); }

void BcdWideToText(const BcdWideReal& w, char* text) {
  WriteText(w.bytes, 23, BcdWideExponentWord(w), text);
}

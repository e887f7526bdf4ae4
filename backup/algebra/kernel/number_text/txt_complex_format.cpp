/*
 * Builds the text of a complex number from two separately formatted reals. Rectangular joins the
 * parts for all a+bi forms and takes the real formatter as a callable, so the number modes differ
 * only in that callable and in the rule for dropping the 1 before the imaginary unit. Results
 * without a width go through Store, which limits bytes; results with a width go through Fit, which
 * limits characters and marks the cut.
 */
#include "backup/algebra/kernel/number_text/txt_complex_format.h"

#include <cstring>
#include <functional>
#include <string>

#include "backup/algebra/kernel/decimal/bcd_compare.h"
#include "backup/algebra/kernel/number_text/txt_digits.h"
#include "backup/algebra/kernel/number_text/txt_number_format.h"

namespace {

using txt_detail::CharCount;
using txt_detail::IsSpecial;
using txt_detail::IsZero;

using PartFormatter = std::function<void(const BcdReal&, char*, bool)>;

// How a unit imaginary part is shortened.
enum class UnitRule {
  kByText,   // the texts "1", "+1" and "-1" lose their digit
  kByValue,  // the values 1 and -1 lose their digit (standard form)
  kNone,     // fixed and scientific forms keep it
};

bool IsInfinity(const BcdReal& v) { return (v.bytes[0] & 0xF0) == kBcdTagInfinity; }

// Exactly 1 or -1: the digit 1 alone with the exponent word of 10^0.
int UnitSign(const BcdReal& v) {
  // Bytes 0 to 9 are compared, then the exponent word: 0x1000 means 1 and 0x6000 means -1. The
  // value 10 has the same digits but another exponent word and gives 0.
  if (v.bytes[0] != 0x01) return 0;
  for (int i = 1; i < 10; ++i) {
    if (v.bytes[i] != 0) return 0;
  }
  const uint16_t word = BcdExponentWord(v);
  if (word == 0x1000) return 1;
  if (word == 0x6000) return -1;
  return 0;
}

// The text rule also catches values that are merely shown as 1: if the formatter rounds
// 1.00000000001 to "+1", the digit goes. The value rule keeps it, because UnitSign wants exactly 1
// or -1.
void Shorten(std::string& text, const BcdReal& value, UnitRule rule) {
  if (rule == UnitRule::kByText) {
    if (text == "1") text.clear();
    if (text == "+1") text = "+";
    if (text == "-1") text = "-";
  } else if (rule == UnitRule::kByValue) {
    const int unit = UnitSign(value);
    // A leading plus survives as the joining sign, so 1 leaves "+" after a real part and nothing
    // when it stands alone; -1 leaves "-" in both cases.
    if (unit != 0) text = text.empty() || text[0] != '+' ? (unit > 0 ? "" : "-") : (unit > 0 ? "+" : "-");
  }
}

std::string Text(const PartFormatter& format, const BcdReal& value, bool plus) {
  char buffer[kTxtNumberBytes];
  format(value, buffer, plus);
  return buffer;
}

// The rectangular text; both parts through `format`.
std::string Rectangular(const BcdComplex& z, const PartFormatter& format, UnitRule rule) {
  // A special part other than infinity becomes the whole text, the real part taking precedence.
  // Infinity is joined like a number.
  if (IsSpecial(z.re) && !IsInfinity(z.re)) return Text(format, z.re, false);
  if (IsSpecial(z.im) && !IsInfinity(z.im)) return Text(format, z.im, false);
  // Tested before the real part, so that zero comes out as the formatter's plain zero without an
  // imaginary unit.
  if (IsZero(z.im)) return Text(format, z.re, false);
  if (IsZero(z.re)) {
    // No plus is asked for, as nothing precedes the part: the value i gives only the unit, and -i
    // gives "-" and the unit.
    std::string im = Text(format, z.im, false);
    if (rule == UnitRule::kByValue) {
      const int unit = UnitSign(z.im);
      if (unit != 0) im = unit > 0 ? "" : "-";
    } else if (rule == UnitRule::kByText) {
      Shorten(im, z.im, rule);
    }
    return im + kTxtImaginaryUnit;
  }
  // The forced sign doubles as the operator: for 3 + i the part "+1" shrinks to "+", and the
  // result is "3+" and the unit.
  std::string im = Text(format, z.im, true);
  Shorten(im, z.im, rule);
  return Text(format, z.re, false) + im + kTxtImaginaryUnit;
}

void Fit(const std::string& text, int width, char* out) {
  if (width < 1) width = 1;
  if (CharCount(text.c_str()) <= width) {
    std::strcpy(out, text.c_str());
    return;
  }
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text.c_str());
  std::size_t bytes = 0;
  // At most width - 1 characters are kept, leaving room for the mark: with width 5, a text of 8
  // characters keeps 4.
  for (int chars = 0; p[bytes] != 0 && chars < width - 1; ++chars) {
    // A lead byte and its follower count as one character, the same rule as in CharCount, so the
    // cut cannot split the two-byte imaginary unit.
    bytes += (p[bytes] >= 0x80 && p[bytes] <= 0xFE && p[bytes + 1] != 0) ? 2 : 1;
  }
  std::memcpy(out, text.data(), bytes);
  // The size of the mark includes its NUL, which ends the output.
  std::memcpy(out + bytes, kTxtTruncationMark, sizeof kTxtTruncationMark);
}

void Store(const std::string& text, char* out) {
  // One byte is kept back for the NUL.
  const std::size_t n = text.size() < kTxtNumberBytes - 1 ? text.size() : kTxtNumberBytes - 1;
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

}  // namespace

int TxtFormatComplex(const BcdComplex& value, char* out) {
  Store(Rectangular(
            value, [](const BcdReal& v, char* o, bool plus) { TxtFormatReal(v, o, plus); }, UnitRule::kByValue),
        out);
  return 1;
}

int TxtFormatComplexNorm(const BcdComplex& value, char* out, int variant) {
  Store(Rectangular(
            value, [variant](const BcdReal& v, char* o, bool plus) { TxtFormatNorm(v, o, variant, plus); },
            UnitRule::kByText),
        out);
  return 1;
}

int TxtFormatComplexFix(const BcdComplex& value, char* out, int decimals) {
  Store(Rectangular(
            value, [decimals](const BcdReal& v, char* o, bool plus) { TxtFormatFix(v, o, decimals, plus); },
            UnitRule::kNone),
        out);
  return 1;
}

int TxtFormatComplexSci(const BcdComplex& value, char* out, int digits) {
  Store(Rectangular(
            value, [digits](const BcdReal& v, char* o, bool plus) { TxtFormatSci(v, o, digits, plus); },
            UnitRule::kNone),
        out);
  return 1;
}

namespace {

using FittedPart = int (*)(const BcdReal&, char*, int, int, int, bool);

void FitRectangular(const BcdComplex& value, char* out, int width, int mode, int digits, FittedPart part) {
  // Fixed and scientific modes promise a set number of digits, so there the 1 stays.
  const UnitRule rule = (mode == kTxtModeFix || mode == kTxtModeSci) ? UnitRule::kNone : UnitRule::kByText;
  const std::string text = Rectangular(
      value, [=](const BcdReal& v, char* o, bool plus) { part(v, o, width, mode, digits, plus); }, rule);
  // Each part was formatted with the full width, so the joined text can be longer and is cut only
  // here.
  Fit(text, width, out);
}

}  // namespace

int TxtFormatComplexAs(const BcdComplex& value, char* out, int width, int mode, int digits) {
  FitRectangular(value, out, width, mode, digits, TxtFormatRealAs);
  return 1;
}

int TxtFormatComplexRoundedAs(const BcdComplex& value, char* out, int width, int mode, int digits) {
  FitRectangular(value, out, width, mode, digits, TxtFormatRealRoundedAs);
  return 1;
}

int TxtFormatPolarAs(const BcdComplex& value, char* out, int width, int mode, int digits, int angleUnit) {
  char modulusText[kTxtNumberBytes];
  // BcdComplexAbs and BcdComplexArg overwrite their argument and leave the result in its real
  // part, so each works on its own copy of the value.
  BcdComplex modulus = value;
  BcdComplexAbs(modulus);
  TxtFormatRealAs(modulus.re, modulusText, width, mode, digits);
  // A zero or special modulus is shown alone; no angle is worked out for it.
  if (IsSpecial(modulus.re) || IsZero(modulus.re)) {
    Fit(modulusText, width, out);
    return 1;
  }
  BcdComplex angle = value;
  BcdComplexArg(angle, static_cast<std::uint16_t>(angleUnit));
  char angleText[kTxtNumberBytes];
  TxtFormatRealAs(angle.re, angleText, width, mode, digits);
  // A zero angle means a positive real number, so the modulus alone says everything.
  if (IsZero(angle.re)) {
    Fit(modulusText, width, out);
    return 1;
  }
  // An angle that is no ordinary number replaces the whole text, modulus included.
  if (IsSpecial(angle.re)) {
    Fit(angleText, width, out);
    return 1;
  }
  std::string argument = angleText;
  if (mode != kTxtModeFix && mode != kTxtModeSci) {
    const int unit = UnitSign(angle.re);
    if (unit != 0) argument = unit > 0 ? "+" : "-";
  }
  const std::string head = std::string(modulusText) + kTxtPolarE;
  Fit(head + argument + kTxtImaginaryUnit, width, out);
  return 1;
}

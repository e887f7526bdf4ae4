// Number text: the edge cases of parsing and of every display form, special
// values, complex and polar forms, and texts that are not numbers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "backup/algebra/kernel/decimal_math/bcd_complex.h"
#include "backup/algebra/kernel/number_text/txt_complex_format.h"
#include "backup/algebra/kernel/number_text/txt_digits.h"
#include "backup/algebra/kernel/number_text/txt_number_format.h"
#include "backup/algebra/kernel/number_text/txt_number_parse.h"

namespace {

// EXPECT is used because the fatal ASSERT macros cannot be used in a function that returns a
// value. A refused text therefore marks the test as failed but still returns what the parser
// stored.
BcdReal Parse(const char* text) {
  BcdReal v;
  EXPECT_EQ(TxtParseReal(text, v), 1) << text;
  return v;
}

std::string Hex(const BcdReal& v) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (uint8_t b : v.bytes) {
    // High half first, so the string reads in the same order as the bytes, two characters for
    // each.
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

// Readable form of calculator text: the two-byte characters by name.
std::string Show(const std::string& text) {
  std::string s;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Plain char may be signed, and then 0xEE would be negative and never equal the constant
    // below.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // The lead byte and its partner are consumed together. A lead byte at the very end has no
    // partner and is copied as it is, which the malformed texts in the parse tests rely on.
    if (c == 0xEE && i + 1 < text.size()) {
      const unsigned char t = static_cast<unsigned char>(text[++i]);
      s += t == 0x03 ? "E" : t == 0x01 ? "i" : t == 0x02 ? "e^" : t == 0x05 ? "inf" : t == 0x8F ? ">" : "?";
    } else {
      s += static_cast<char>(c);
    }
  }
  return s;
}

TEST(NumberTextParse, EdgeCases) {
  // Expected values are compared as whole byte images, so sign, exponent and unused digits are all
  // checked. The literals are split after the exponent mark because a hex escape swallows every
  // hex digit that follows: "\x033" would be one escape, not the mark's second byte and a 3.
  struct Row {
    const char* text;
    const char* bytes;
  } rows[] = {
      {"123.45", "012345000000000000000210"},                        // 1.2345 x 10^2
      {"0.05", "050000000000000000009809"},                          // 5 x 10^-2
      {"-0", "000000000000000000000000"},                            // zero has no sign
      {"0", "000000000000000000000000"},
      {"", "000000000000000000000000"},
      {"-1.5", "015000000000000000000060"},
      {"12345678901234567890", "012345678901234500001910"},          // 15 digits kept, no rounding
      {"99999999999999999", "099999999999999900001610"},
      {"\xEE\x03" "3", "010000000000000000000310"},                  // the mark alone: 1000
      {"\xE4\x04" "3", "010000000000000000000310"},
      {"1\xEE\x03" "999", "010000000000000000009919"},
      {"1\xEE\x03" "1000", "400000000000000000000010"},              // a fourth exponent digit
      {"-1\xEE\x03" "1000", "400000000000000000000060"},
      {"1\xEE\x03-1000", "000000000000000000000000"},
      {"1\xEE\x03-999", "010000000000000000000100"},
      {"10\xEE\x03" "999", "400000000000000000000010"},              // past the range: infinity
      {"0.1\xEE\x03-999", "000000000000000000000000"},
      {"0\xEE\x03" "5", "000000000000000000000000"},                 // zero before the mark
      {"-\xE4\x01", "400000000000000000000060"},                     // minus infinity
      {"\xE4\x01", "400000000000000000000010"},
      {"-\xE4\x02", "031415926535898000000010"},                     // pi: the sign is not applied
      {"\xE4\x03", "027182818284590500000010"},
      {"\xE4\x0B", "f00000000000000000001f00"},                      // the error value 31
      {"\xE4\x08", "800000000000000000000000"},
      {"\xE4\x07", "900000000000000000000000"},
      {"\xE4\x06", "a00000000000000000000000"},
      {" 1 2\n+3 ", "012300000000000000000210"},                    // blanks, line feeds and '+' skipped
      {"00012", "012000000000000000000110"},
      {"0.000123", "012300000000000000009609"},
      {"100", "010000000000000000000210"},
      {"1.", "010000000000000000000010"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Show(row.text));
    EXPECT_EQ(Hex(Parse(row.text)), row.bytes);
  }
}

TEST(NumberTextParse, TextThatIsNotANumberGivesUndefinedAndZero) {
  const char* rows[] = {"1.2.3", "12a", ("1\xEE\x03" "2\xEE\x03" "3"), ("1\xEE\x03" "1.5"), "\xE4", "\xE4\x05",
                        "\xEE", "\xEE\x01", "x", "\x80\x80", "1\xEE\x03\xE4\x02"};
  for (const char* text : rows) {
    SCOPED_TRACE(Show(text));
    BcdReal v;
    // Filled with a pattern first, so the comparison below proves that a refused text overwrites
    // all 12 bytes instead of leaving old contents behind.
    std::memset(v.bytes, 0x77, 12);
    EXPECT_EQ(TxtParseReal(text, v), 0);
    EXPECT_EQ(Hex(v), "800000000000000000000000");
  }
  BcdReal v;
  EXPECT_EQ(TxtParseReal(nullptr, v), 0);
}

TEST(NumberTextParse, VeryLongTextsStayInRange) {
  // This is 1E-100001, far below the smallest exponent, and must become zero. The 100000 sevens
  // further down are about 7.8E+99999 and must become infinity.
  const std::string zeros = "0." + std::string(100000, '0') + "1";
  EXPECT_EQ(Hex(Parse(zeros.c_str())), "000000000000000000000000");
  const std::string digits = std::string(100000, '7');
  EXPECT_EQ(Hex(Parse(digits.c_str())), "400000000000000000000010");
}

struct FormatRow {
  const char* value;
  const char* expected;
};

TEST(NumberTextFormat, NormalFixAndSci) {
  // The parameter means something different in each form. In norm it picks where small values turn
  // scientific: 0.005 is "5E-3" with 2 but "0.005" with 3. In fix it is the number of decimals,
  // and 0 keeps the point, as in "123.". In sci it is the number of significant digits, with 0
  // giving ten. Rounding happens before the sign is written, so -0.001 with two decimals is
  // "0.00", and a carry moves the exponent: -0.000999 with two digits is "-1.0E-3".
  struct Row {
    const char* form;
    int parameter;
    const char* value;
    const char* shown;
  } rows[] = {
      {"norm", 2, "0.005", "5E-3"},
      {"norm", 3, "0.005", "0.005"},
      {"norm", 2, "12345678901", "1.23456789E+10"},
      {"norm", 3, "12345678901", "1.23456789E+10"},
      {"norm", 2, "1234567890", "1234567890"},
      {"norm", 2, "2.5", "2.5"},
      {"norm", 2, "0", "0"},
      {"norm", 2, "-0.01", "-0.01"},
      {"norm", 2, "0.12345678905", "0.1234567891"},
      {"fix", 2, "1.5", "1.50"},
      {"fix", 2, "0", "0.00"},
      {"fix", 2, "-0.001", "0.00"},
      {"fix", 2, "-0.006", "-0.01"},
      {"fix", 0, "123", "123."},
      {"fix", 0, "0.5", "1."},
      {"fix", 9, "1\xEE\x03" "10", "1E+10"},
      {"sci", 3, "123.456", "1.23E+2"},
      {"sci", 1, "123.456", "1E+2"},
      {"sci", 0, "1", "1.000000000E+0"},
      {"sci", 3, "0", "0.00E+0"},
      {"sci", 2, "-0.000999", "-1.0E-3"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.form) + " " + std::to_string(row.parameter) + " " + Show(row.value));
    char out[kTxtNumberBytes];
    const BcdReal v = Parse(row.value);
    const std::string form = row.form;
    if (form == "norm") TxtFormatNorm(v, out, row.parameter);
    if (form == "fix") TxtFormatFix(v, out, row.parameter);
    if (form == "sci") TxtFormatSci(v, out, row.parameter);
    EXPECT_EQ(Show(out), row.shown);
  }
}

TEST(NumberTextFormat, SpecialValuesInEveryForm) {
  // Special values ignore the digit settings, so one expected word serves all four formatters. The
  // error value 31 in the first row shows as an empty text.
  struct Row {
    const char* text;
    const char* shown;
  } rows[] = {{"\xE4\x0B", ""},  {"\xE4\x08", "Undefined"}, {"\xE4\x07", "TRUE"},
              {"\xE4\x06", "FALSE"}, {"\xE4\x01", "inf"}, {"-\xE4\x01", "-inf"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.shown);
    const BcdReal v = Parse(row.text);
    char out[kTxtNumberBytes];
    TxtFormatNorm(v, out, 2);
    EXPECT_EQ(Show(out), row.shown);
    TxtFormatFix(v, out, 3);
    EXPECT_EQ(Show(out), row.shown);
    TxtFormatSci(v, out, 4);
    EXPECT_EQ(Show(out), row.shown);
    TxtFormatReal(v, out);
    EXPECT_EQ(Show(out), row.shown);
  }
  BcdReal error{};
  // Unlike 31 above, error 16 is shown as a word.
  BcdMakeError(16, error);
  char out[kTxtNumberBytes];
  TxtFormatReal(error, out);
  EXPECT_STREQ(out, "Error");
  // The last argument asks for an explicit plus sign, which the calls above leave out.
  TxtFormatReal(Parse("\xE4\x01"), out, true);
  EXPECT_EQ(Show(out), "+inf");
}

TEST(NumberTextFormat, FittedIntoAWidth) {
  // Digits that do not fit are cut, not rounded: 123456.789 in 8 characters is "123456.7", and
  // 0.000123456 becomes "1.234E-4". A point left at the end goes too, so -123456.789 in 8 gives
  // the seven characters "-123456".
  struct Row {
    const char* value;
    int width;
    int mode;
    int digits;
    const char* shown;
  } rows[] = {
      {"1.5", 10, 0, 3, "1.5"},                 // fits: trailing zeros go
      {"2", 10, 0, 2, "2"},
      {"0.004", 10, 0, 5, "4E-3"},              // rounded value below 0.01: normal form
      {"123456.789", 8, 2, 0, "123456.7"},      // mantissa cut
      {"-123456.789", 8, 2, 0, "-123456"},
      {"0.000123456", 8, 3, 0, "1.234E-4"},  // 0.000... rewritten scientific
      {"123456789", 5, 2, 0, "1E+8"},
      // Not one significant digit fits: the text is cut and marked, never
      // shown as a zero the value is not.
      {"-3\xEE\x03-100", 3, 2, 0, "-3>"},
      {"-1234", 4, 2, 0, "-1E>"},
      {"1\xEE\x03-50", 4, 2, 0, "1E->"},
      {"-0.0123", 4, 2, 0, "-0.>"},
      {"-0.5", 2, 2, 0, "->"},
      {"-0.5", 1, 2, 0, ">"},
      {"\xE4\x08", 5, 2, 0, "Unde>"},
      {"\xE4\x08", 9, 2, 0, "Undefined"},
      {"123456789", 6, 2, 0, "1.2E+8"},
      {"-123456789", 5, 2, 0, "-1E+8"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Show(row.value) + " in " + std::to_string(row.width));
    char out[kTxtNumberBytes];
    TxtFormatRealAs(Parse(row.value), out, row.width, row.mode, row.digits);
    EXPECT_EQ(Show(out), row.shown);
    // The width counts characters, not bytes: the cut mark takes two bytes but one place, so "-3>"
    // fills a width of 3 with four bytes.
    EXPECT_LE(txt_detail::CharCount(out), row.width);
  }
}

BcdComplex Complex(const char* re, const char* im) { return BcdComplex{Parse(re), Parse(im)}; }

TEST(NumberTextFormat, RectangularComplexForms) {
  // A zero part is left out, and an imaginary part of 1 or -1 is written as a bare i or -i, except
  // in the fixed form, which keeps "1.00i". An undefined part on either side makes the whole text
  // "Undefined", while an infinite real part still leaves the imaginary part visible.
  struct Row {
    const char* re;
    const char* im;
    const char* standard;
    const char* normal;
    const char* fixed;
  } rows[] = {
      {"2", "1", "2+i", "2+i", "2.00+1.00i"},
      {"2", "-1", "2-i", "2-i", "2.00-1.00i"},
      {"0", "1", "i", "i", "1.00i"},
      {"0", "-1", "-i", "-i", "-1.00i"},
      {"0", "2.5", "2.5i", "2.5i", "2.50i"},
      {"3", "0", "3", "3", "3.00"},
      {"1.5", "-2", "1.5-2i", "1.5-2i", "1.50-2.00i"},
      {"\xE4\x08", "1", "Undefined", "Undefined", "Undefined"},
      {"1", "\xE4\x08", "Undefined", "Undefined", "Undefined"},
      {"\xE4\x01", "1", "inf+i", "inf+i", "inf+1.00i"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.standard));
    const BcdComplex z = Complex(row.re, row.im);
    char out[kTxtNumberBytes];
    TxtFormatComplex(z, out);
    EXPECT_EQ(Show(out), row.standard);
    TxtFormatComplexNorm(z, out, 2);
    EXPECT_EQ(Show(out), row.normal);
    TxtFormatComplexFix(z, out, 2);
    EXPECT_EQ(Show(out), row.fixed);
  }
  char out[kTxtNumberBytes];
  // The zero real part is dropped here too, and the i follows the exponent.
  TxtFormatComplexSci(Complex("0", "1"), out, 2);
  EXPECT_EQ(Show(out), "1.0E+0i");
}

TEST(NumberTextFormat, ComplexAndPolarFittedIntoAWidth) {
  char out[kTxtNumberBytes];
  TxtFormatComplexAs(Complex("1.25", "-3"), out, 12, 2, 0);
  EXPECT_EQ(Show(out), "1.25-3i");
  // The full text "1234567.5+7654321.25i" has 21 characters. Nine are kept and the mark takes the
  // tenth, so the cut falls just before the plus sign and the mark alone tells that more follows.
  TxtFormatComplexAs(Complex("1234567.5", "7654321.25"), out, 10, 2, 0);
  EXPECT_EQ(Show(out), "1234567.5>");
  EXPECT_EQ(txt_detail::CharCount(out), 10);

  // With 0 as the last argument the angle appears in degrees: 2i has modulus 2 and argument 90.
  TxtFormatPolarAs(Complex("0", "2"), out, 21, 2, 0, 0);
  EXPECT_EQ(Show(out), "2e^90i");
  TxtFormatPolarAs(Complex("3", "0"), out, 21, 2, 0, 1);
  EXPECT_EQ(Show(out), "3");  // argument 0: the modulus alone
  TxtFormatPolarAs(Complex("0", "0"), out, 21, 2, 0, 1);
  EXPECT_EQ(Show(out), "0");
  // The argument of a number below the real axis is negative, -90 and not 270.
  TxtFormatPolarAs(Complex("0", "-2"), out, 21, 3, 0, 0);
  EXPECT_EQ(Show(out), "2e^-90i");
  // The e^ sign is a single character, so the full text has five. In a width of 4 the first three
  // stay and the mark replaces the rest.
  TxtFormatPolarAs(Complex("0", "2"), out, 4, 2, 0, 0);
  EXPECT_EQ(Show(out), "2e^9>");
}

TEST(NumberTextFormat, ParseOfPrintGivesTheValueBack) {
  // The first value uses all 15 digits the parser keeps. TxtFormatReal must therefore print every
  // stored digit; a text rounded to ten, as the norm form gives, would not parse back to the same
  // bytes.
  const char* values[] = {"1.23456789012345", "-9.87654321\xEE\x03-123", "0.001", ("4.2\xEE\x03" "99"), "-7"};
  for (const char* text : values) {
    SCOPED_TRACE(Show(text));
    const BcdReal v = Parse(text);
    char out[kTxtNumberBytes];
    TxtFormatReal(v, out);
    EXPECT_EQ(Hex(Parse(out)), Hex(v));
  }
}

}  // namespace

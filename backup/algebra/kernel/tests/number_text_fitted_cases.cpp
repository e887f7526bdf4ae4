// Numbers fitted into a few characters, as list and table cells show them:
// the digits that do not fit are rounded away, every text reads back as the
// value rounded to the digits it shows, and a value for which not one digit
// fits ends in the truncation mark instead of reading as something else.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <utility>
#include <string>
#include <vector>

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/decimal_math/bcd_complex.h"
#include "backup/algebra/kernel/number_text/txt_complex_format.h"
#include "backup/algebra/kernel/number_text/txt_digits.h"
#include "backup/algebra/kernel/number_text/txt_number_format.h"
#include "backup/algebra/kernel/number_text/txt_number_parse.h"

// Named: the unity build joins this file with the other number text cases.
namespace fitted_number_text {
namespace {

constexpr char kMark[] = "\xEE\x03";
constexpr char kCutMark[] = "\xEE\x8F";

BcdReal Parse(const std::string& text) {
  BcdReal v;
  TxtParseReal(text.c_str(), v);
  return v;
}

bool Same(const BcdReal& a, const BcdReal& b) {
  for (int i = 0; i < 12; ++i) {
    if (a.bytes[i] != b.bytes[i]) return false;
  }
  return true;
}

// Calculator text with the exponent mark as "E" and the cut mark as ">".
std::string Show(const std::string& text) {
  std::string s;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) == 0xEE && i + 1 < text.size()) {
      const unsigned char t = static_cast<unsigned char>(text[++i]);
      s += t == 0x03 ? "E" : t == 0x01 ? "i" : t == 0x05 ? "inf" : t == 0x8F ? ">" : "?";
    } else {
      s += text[i];
    }
  }
  return s;
}

std::string Rounded(const std::string& value, int width, int mode = kTxtModeNorm1) {
  char out[kTxtNumberBytes];
  TxtFormatRealRoundedAs(Parse(value), out, width, mode, width);
  return out;
}

std::string E(const std::string& mantissa, int exponent) { return mantissa + kMark + std::to_string(exponent); }

TEST(NumberTextFitted, RoundedIntoAWidth) {
  struct Row {
    std::string value;
    int width;
    int mode;
    const char* shown;
  } rows[] = {
      // Rounded, not cut.
      {"1234.5678", 6, 2, "1234.6"},
      {"1234.5678", 7, 2, "1234.57"},
      {"1234.5678", 4, 2, "1235"},
      {"822.666666667", 7, 2, "822.667"},
      {"822.666666667", 6, 2, "822.67"},
      {"0.166666666667", 6, 2, "0.1667"},
      {"0.166666666667", 4, 2, "0.17"},
      {"-0.166666666667", 4, 2, "-0.2"},
      // A carry: trailing zeros go as when the text fits, and a carry into
      // a longer integer part brings the exponent part in.
      {"0.99999999", 4, 2, "1"},
      {"0.99999999", 6, 2, "1"},
      {"9.96", 3, 2, "10"},
      {"9999.7", 4, 2, "1E+4"},
      {"99999.7", 5, 2, "1E+5"},
      {"-9999.7", 5, 2, "-1E+4"},
      {"9.96", 2, 2, "10"},
      // Fewer digits, the exponent part kept.
      {"-123456789", 6, 2, "-1E+8"},
      {"-123456789", 7, 2, "-1.2E+8"},
      {"123456", 4, 2, "1E+5"},
      {"-1234567", 6, 2, "-1E+6"},
      {E("1.25", 150), 6, 2, "1E+150"},
      {"0.000123", 4, 2, "1E-4"},
      {"-0.000123", 5, 2, "-1E-4"},
      {E("5", -100), 6, 2, "5E-100"},
      {E("-1", 200), 7, 2, "-1E+200"},
      // Not one digit fits: the cut mark, never "0".
      {"-1234", 4, 2, "-1E>"},
      {"-123456789", 4, 2, "-1E>"},
      {E("1", -50), 4, 2, "1E->"},
      {"-0.000123", 4, 2, "-1E>"},
      {E("-1", 200), 6, 2, "-1E+2>"},
      {E("-1", 150), 5, 2, "-1E+>"},
      {E("1", 150), 5, 2, "1E+1>"},
      {"-0.5", 2, 2, "->"},
      // A carry past the largest exponent would read as infinity: cut.
      {E("9.9999", 999), 6, 2, "9E+999"},
      {E("-9.9999", 999), 6, 2, "-9E+9>"},
      // Other display modes: scientific and fixed decimals.
      {"1.2345", 4, 1, "1E+0"},
      {"-45678", 6, 1, "-5E+4"},
      {"0.666666666667", 4, 0, "0.67"},
      {"1234.5678", 6, 0, "1234.6"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Show(row.value) + " in " + std::to_string(row.width) + ", mode " + std::to_string(row.mode));
    EXPECT_EQ(Show(Rounded(row.value, row.width, row.mode)), row.shown);
  }
}

// The digit string rounded half up to `count` digits, with its exponent
// moved by a carry: an integer of at most 15 digits plus one. A carry past
// the largest exponent (999) is no number, so there the digits are cut.
std::pair<std::string, int> RoundDigits(const std::string& digits, int exponent, int count) {
  std::uint64_t kept = std::stoull(digits.substr(0, static_cast<std::size_t>(count)));
  const std::string cut = std::to_string(kept);
  if (static_cast<int>(digits.size()) > count && digits[static_cast<std::size_t>(count)] >= '5') ++kept;
  std::string s = std::to_string(kept);
  if (static_cast<int>(s.size()) > count) {
    if (exponent == 999) return {cut, exponent};
    ++exponent;
  }
  return {s, exponent};
}

struct Shown {
  bool cut = false;
  int digits = 0;  // significant digits of the text
};

Shown Inspect(const std::string& text) {
  Shown s;
  s.cut = text.size() >= 2 && text.compare(text.size() - 2, 2, kCutMark) == 0;
  const std::size_t mark = text.find(kMark);
  const std::string mantissa = text.substr(0, mark);
  std::string digits;
  for (char c : mantissa) {
    if (c >= '0' && c <= '9' && !(digits.empty() && c == '0')) digits += c;
  }
  // Zeros that only pad an integer part are not significant.
  if (mantissa.find('.') == std::string::npos) {
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  }
  s.digits = static_cast<int>(digits.size());
  return s;
}

// Widths of three characters up to the widest cell, both signs, magnitudes
// from 1E-99 to 9.99E99 (and a few at the ends of the stored range), in the
// normal and scientific forms the cells use: every text fits, and reads back
// as the value rounded to the digits it shows, or ends in the cut mark when
// not even one digit would fit.
TEST(NumberTextFitted, EveryRoundedTextReadsBackAsTheValueRounded) {
  const std::vector<std::string> mantissas = {"1",       "15",  "999", "9995",      "44449", "5",
                                              "123456789012345", "999999999999999", "100000000000001"};
  std::vector<int> exponents;
  for (int e = -99; e <= 99; ++e) exponents.push_back(e);
  for (int e : {-999, -500, 500, 999}) exponents.push_back(e);
  std::vector<std::string> failures;
  int checked = 0;
  for (int mode : {kTxtModeNorm1, kTxtModeSci}) {
    for (int width = 3; width <= 10; ++width) {
      for (const std::string& m : mantissas) {
        for (int e : exponents) {
          for (const char* sign : {"", "-"}) {
            const std::string valueText = std::string(sign) + m.substr(0, 1) + (m.size() > 1 ? "." + m.substr(1) : "") +
                                          kMark + std::to_string(e);
            const BcdReal value = Parse(valueText);
            char out[kTxtNumberBytes];
            TxtFormatRealRoundedAs(value, out, width, mode, width);
            const std::string text = out;
            const std::string where = Show(valueText) + " in " + std::to_string(width) + ", mode " +
                                      std::to_string(mode) + ": \"" + Show(text) + "\"";
            ++checked;
            if (txt_detail::CharCount(out) > width) {
              failures.push_back(where + " is too wide");
              continue;
            }
            const Shown shown = Inspect(text);
            if (shown.cut) {
              // Cut only when the shortest one-digit text is too wide.
              const auto [one, oneExponent] = RoundDigits(m, e, 1);
              const int signChars = sign[0] != '\0' ? 1 : 0;
              const int scientific = signChars + 3 + static_cast<int>(std::to_string(std::abs(oneExponent)).size());
              const int positional = signChars + (oneExponent >= 0 ? oneExponent + 1 : 2 - oneExponent);
              const bool writtenOut = mode != kTxtModeSci && oneExponent >= -2 && oneExponent <= 9;
              if (scientific <= width || (writtenOut && positional <= width)) failures.push_back(where + " cut needlessly");
              continue;
            }
            if (shown.digits < 1 || shown.digits > 15) {
              failures.push_back(where + " shows no digit");
              continue;
            }
            const auto [digits, exponent] = RoundDigits(m, e, shown.digits);
            const std::string point = digits.size() > 1 ? "." + digits.substr(1) : "";
            const BcdReal expected =
                Parse(std::string(sign) + digits.substr(0, 1) + point + kMark + std::to_string(exponent));
            if (!Same(Parse(text), expected)) failures.push_back(where + " is not the value rounded");
          }
        }
      }
    }
  }
  EXPECT_GT(checked, 50000);
  for (std::size_t i = 0; i < failures.size() && i < 25; ++i) ADD_FAILURE() << failures[i];
  EXPECT_TRUE(failures.empty()) << failures.size() << " texts failed";
}

TEST(NumberTextFitted, SpecialValuesAreTheirWordsOrTheirWordsCut) {
  BcdReal undefined{}, yes{}, infinity{}, error{};
  BcdMakeUndefined(undefined);
  BcdMakeTrue(yes);
  BcdMakePlusInfinity(infinity);
  BcdMakeError(16, error);
  struct Row {
    BcdReal value;
    int width;
    const char* shown;
  } rows[] = {{undefined, 9, "Undefined"}, {undefined, 4, "Und>"}, {yes, 4, "TRUE"},
              {yes, 3, "TR>"},             {infinity, 3, "inf"},   {error, 5, "Error"},
              {error, 3, "Er>"}};
  for (const Row& row : rows) {
    char out[kTxtNumberBytes];
    TxtFormatRealRoundedAs(row.value, out, row.width, kTxtModeNorm1, row.width);
    EXPECT_EQ(Show(out), row.shown);
  }
}

TEST(NumberTextFitted, ComplexPartsAreRoundedBeforeTheWholeIsFitted) {
  const BcdComplex z{Parse("1.99999"), Parse("2")};
  char out[kTxtNumberBytes];
  TxtFormatComplexRoundedAs(z, out, 6, kTxtModeNorm1, 6);
  EXPECT_EQ(Show(out), "2+2i");
  TxtFormatComplexAs(z, out, 6, kTxtModeNorm1, 6);
  EXPECT_EQ(Show(out), "1.999>") << "the cut form keeps its cut";
}

}  // namespace
}  // namespace fitted_number_text

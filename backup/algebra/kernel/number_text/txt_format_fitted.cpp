// TxtFormatRealAs: a display form fitted into a width.
#include <cstring>
#include <string>

#include "backup/algebra/kernel/number_text/txt_digits.h"
#include "backup/algebra/kernel/number_text/txt_number_format.h"
#include "backup/algebra/kernel/number_text/txt_number_parse.h"
#include "backup/memstore/tokens/tok_statement.h"

namespace {

using txt_detail::CharCount;
using txt_detail::IsSpecial;

// A formatted number taken apart: sign, integer digits, fraction digits
// (with or without a point) and the exponent part (mark, sign, digits).
struct NumberText {
  std::string sign;
  std::string integer;
  bool point = false;
  std::string fraction;
  std::string exponent;

  static NumberText Split(const char* text) {
    NumberText t;
    const char* p = text;
    if (*p == '-' || *p == '+') t.sign.assign(1, *p++);
    while (*p >= '0' && *p <= '9') t.integer.push_back(*p++);
    if (*p == '.') {
      t.point = true;
      ++p;
      while (*p >= '0' && *p <= '9') t.fraction.push_back(*p++);
    }
    t.exponent = p;
    return t;
  }

  std::string Join() const {
    std::string s = sign + integer;
    if (point) s += "." + fraction;
    return s + exponent;
  }

  int Chars() const { return CharCount(Join().c_str()); }

  // The exponent part counts its two-byte mark once.
  int ExponentChars() const { return exponent.empty() ? 0 : static_cast<int>(exponent.size()) - 1; }

  void DropFractionZeros() {
    while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
    if (fraction.empty()) point = false;
  }

  // Rewrites the digits as d.ddd with the exponent part for `e`.
  void ToScientific(const std::string& digits, int e) {
    integer = digits.substr(0, 1);
    fraction = digits.substr(1);
    point = !fraction.empty();
    exponent = std::string(kTxtExponentMark) + (e < 0 ? "-" : "+") + std::to_string(e < 0 ? -e : e);
  }
};

// Keeps the first width - 1 characters (a two-byte character is never
// split) and appends the truncation mark.
void Cut(const char* text, int width, char* out) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  int chars = 0;
  std::size_t bytes = 0;
  while (p[bytes] != 0 && chars < width - 1) {
    const std::size_t step = (p[bytes] >= 0x80 && p[bytes] <= 0xFE && p[bytes + 1] != 0) ? 2 : 1;
    bytes += step;
    ++chars;
  }
  std::memmove(out, text, bytes);
  std::memcpy(out + bytes, kTxtTruncationMark, sizeof kTxtTruncationMark);
}

// |value| below 0.01 (zero included).
bool BelowHundredth(const BcdReal& value) {
  TxtDigitRecord record;
  if (TxtDecomposeReal(value, record) != 0) return false;
  return record.digits[0] == 0 || record.exponent < -2;
}

// Step 1: the mode's own text.
void FormatForMode(const BcdReal& value, char* out, int mode, int digits, bool plus) {
  if (mode == kTxtModeSci) {
    TxtFormatSci(value, out, digits, plus);
    return;
  }
  if (mode != kTxtModeFix) {
    TxtFormatNorm(value, out, BelowHundredth(value) ? 2 : (mode == kTxtModeNorm2 ? 3 : 2), plus);
    return;
  }
  if (IsSpecial(value)) {
    TxtFormatFix(value, out, digits, plus);
    return;
  }
  // The value rounded to the shown decimals, read back from its own text.
  char fixed[kTxtNumberBytes];
  TxtFormatFix(value, fixed, digits);
  char tokens[kTokLineBytes];
  BcdReal rounded;
  if (TokTextToTokens(fixed, tokens, nullptr, nullptr) != 0 || TxtParseReal(tokens, rounded) != 1) {
    TxtParseReal(fixed, rounded);
  }
  if (BelowHundredth(rounded)) {
    TxtFormatNorm(rounded, out, 2, plus);
  } else {
    TxtFormatFix(rounded, out, digits, plus);
  }
}

}  // namespace

int TxtFormatRealAs(const BcdReal& value, char* out, int width, int mode, int digits, bool plus) {
  if (width < 1) width = 1;
  char text[kTxtNumberBytes];
  FormatForMode(value, text, mode, digits, plus);
  if (IsSpecial(value)) {
    if (CharCount(text) <= width) {
      std::strcpy(out, text);
    } else {
      Cut(text, width, out);
    }
    return 1;
  }
  NumberText t = NumberText::Split(text);
  if (t.Chars() <= width) {
    t.DropFractionZeros();
    std::strcpy(out, t.Join().c_str());
    return 1;
  }
  const int signChars = static_cast<int>(t.sign.size());
  if (t.exponent.empty() && t.integer == "0" && t.fraction.size() >= 2 && t.fraction.compare(0, 2, "00") == 0) {
    // 0.00...: scientific from the first significant digit.
    const std::size_t first = t.fraction.find_first_not_of('0');
    if (first != std::string::npos) t.ToScientific(t.fraction.substr(first), -static_cast<int>(first) - 1);
  } else if (t.exponent.empty() && static_cast<int>(t.integer.size()) - 1 >= width - signChars) {
    const int e = static_cast<int>(t.integer.size()) - 1;
    t.ToScientific(t.integer + t.fraction, e);
  }
  // Cut the mantissa so that sign, mantissa and exponent part fit.
  const int room = width - signChars - t.ExponentChars();
  std::string mantissa = t.integer + (t.point ? "." + t.fraction : "");
  if (room < static_cast<int>(mantissa.size())) {
    mantissa.resize(room > 0 ? static_cast<std::size_t>(room) : 0);
    if (mantissa.find('.') != std::string::npos) {
      while (!mantissa.empty() && mantissa.back() == '0') mantissa.pop_back();
    }
    if (!mantissa.empty() && mantissa.back() == '.') mantissa.pop_back();
  }
  std::string result;
  if (mantissa.empty()) {
    result = "0";
  } else {
    result = t.sign + mantissa + t.exponent;
    if (result == "-0") result = "0";
  }
  if (CharCount(result.c_str()) > width) {
    Cut(result.c_str(), width, out);
  } else {
    std::strcpy(out, result.c_str());
  }
  return 1;
}
